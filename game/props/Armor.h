// A piece of armour on an enemy or a prop. A syringe bounces off it (it can hurt nothing
// more) and, with DestroyOnShoot, knocks it off: EnablePart, the loose piece, takes its place
// at the scene root for good. A hazard knocks it off too, but the loose piece shows only
// briefly (0.1 s after the hit, gone 1.2 s later).
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/object.h"

class Armor final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(Armor)
public:
    bool DestroyOnShoot = true;
    // Shown in the armour's place when the armour goes (optional).
    puff::Ref<puff::SceneObject> EnablePart;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float amount) override;
    void SetDead();
    void SetDeadLate();
    void ResetPosition();

    static void describe(puff::Schema<Armor>& s);
};
