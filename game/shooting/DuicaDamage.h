// A trigger volume that, once enabled, keeps hurting what stays inside and pushes bodies
// along its forward axis, harder the closer they are.
#pragma once
#include "platform/core/object.h"

class DuicaDamage final : public puff::Behaviour {
    PUFF_TYPE(DuicaDamage)
public:
    // Damage dealt to a damageable thing on every physics tick it stays inside.
    static constexpr float kDamagePerTick = 100;
    // Distances below this count as this (a body exactly at the emitter is not pushed infinitely).
    static constexpr float kMinDistance = 0.01f;

    float Power = 0;
    bool IsEnabled = false;

    void Enable() { IsEnabled = true; }
    void onTriggerStay(puff::Collider& other) override;

    static void describe(puff::Schema<DuicaDamage>& s);
};
