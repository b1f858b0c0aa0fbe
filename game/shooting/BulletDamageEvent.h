// Turns the first syringe hit into an authored event (buttons and targets in the level). Later
// syringes bounce off with their physics intact.
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

class BulletDamageEvent final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(BulletDamageEvent)
public:
    puff::Event Ondamaged;
    // Stick the syringe to this object.
    bool SetParent = false;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float amount) override;
    // Fires the event without a syringe.
    void Test();
    bool evented() const { return Evented; }

    static void describe(puff::Schema<BulletDamageEvent>& s);

private:
    bool Evented = false;
};
