// A hazard that hurts whatever damageable thing its collider touches, on every contact.
#pragma once
#include "platform/core/object.h"

class DamageCollision final : public puff::Behaviour {
    PUFF_TYPE(DamageCollision)
public:
    float Damage = 10;
    bool CanDamage = true;

    void Enable() { CanDamage = true; }
    void onContactBegin(const puff::Contact& c) override;

    static void describe(puff::Schema<DamageCollision>& s);
};
