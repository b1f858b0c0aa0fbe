// An explosive charge: it takes syringes like an inflatable and swells the same way; when its
// display health reaches zero it goes off: a blast of Radius pushes bodies away with
// AddingForce and bursts every body part and inflatable in reach (another charge is only
// pushed), the "Boom" praise text plays, the explosion effect stays and the charge goes.
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/object.h"

namespace puff {
class SkinnedMeshRenderer;
}

class TNT final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(TNT)
public:
    float MaxHealth = 100;
    float CurentHealth = 100;
    puff::Ref<puff::SkinnedMeshRenderer> mesh;
    puff::Ref<puff::SceneObject> Particles;
    float AddingForce = 100;
    float Radius = 3;
    bool Exploded = false;
    float HealthChangeSpeed = 10;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float amount) override;
    void SetSkinedAndHp();
    void Babum();
    float displayHealth() const { return SetedHealth; }

    static void describe(puff::Schema<TNT>& s);

protected:
    void onStart() override;
    void onFrame() override;

private:
    float SetedHealth = 100;
};
