/*
 * Passes Damage to the IDamagiable on the touched collider's object when a contact begins, while
 * CanDamage is set. A touch that lasts hurts once, since only its beginning is handled.
 */
#include "game/shooting/DamageCollision.h"

#include "game/shooting/IDamagiable.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"

PUFF_DEFINE(DamageCollision, puff::Behaviour)

void DamageCollision::describe(puff::Schema<DamageCollision>& s) {
    s.field("Damage", &DamageCollision::Damage)
        .field("CanDamage", &DamageCollision::CanDamage)
        .op("Enable", &DamageCollision::Enable);
}

void DamageCollision::onContactBegin(const puff::Contact& c) {
    if (!CanDamage) return;
    if (IDamagiable* target = c.other.object().get<IDamagiable>()) target->DamageSimple(Damage);
}
