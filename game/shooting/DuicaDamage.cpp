/*
 * While enabled, deals fixed damage and a push on each trigger-stay call. The two are independent,
 * so a body with nothing damageable on it is still pushed.
 */
#include "game/shooting/DuicaDamage.h"

#include <algorithm>

#include "game/shooting/IDamagiable.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

PUFF_DEFINE(DuicaDamage, puff::Behaviour)

void DuicaDamage::describe(puff::Schema<DuicaDamage>& s) {
    s.field("Power", &DuicaDamage::Power)
        .field("IsEnabled", &DuicaDamage::IsEnabled)
        .op("Enable", &DuicaDamage::Enable);
}

void DuicaDamage::onTriggerStay(puff::Collider& other) {
    if (!IsEnabled) return;
    if (IDamagiable* target = other.object().get<IDamagiable>()) target->DamageSimple(kDamagePerTick);
    if (puff::RigidBody* body = other.attachedRigidbody()) {
        // With Power 10, a body 2 units away gets force 5 and one at 0.5 gets 20; the clamp caps
        // it at 1000.
        const float d = std::max(glm::distance(body->position(), transform().position()), kMinDistance);
        body->addForce(transform().forward() * Power / d, puff::ForceMode::Force);
    }
}
