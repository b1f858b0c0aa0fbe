// An inflatable prop: a syringe sticks in it and takes its damage off the real health; the
// display health slides down at HealthChangeSpeed per second and swells the mesh (blend shape
// 0) until it reaches zero, and then the prop pops: the burst effect stays, the prop (or
// DestructObject) goes. Blasts pop it at once (Babum).
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/object.h"

namespace puff {
class SkinnedMeshRenderer;
}

class DestructableUmflabile final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(DestructableUmflabile)
public:
    float MaxHealth = 100;
    float CurentHealth = 100;
    puff::Ref<puff::SkinnedMeshRenderer> mesh;
    // The burst effect, shown and left behind when the prop pops.
    puff::Ref<puff::SceneObject> Particles;
    bool Exploded = false;
    // Display health lost per second.
    float HealthChangeSpeed = 10;
    // Destroyed instead of the prop's own object when set.
    puff::Ref<puff::SceneObject> DestructObject;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float amount) override;
    void SetSkinedAndHp();
    // Pops the prop; a second call (two blasts in one frame) does nothing.
    void Babum();
    float displayHealth() const { return SetedHealth; }

    static void describe(puff::Schema<DestructableUmflabile>& s);

protected:
    void onStart() override;
    void onFrame() override;

private:
    float SetedHealth = 100;
};
