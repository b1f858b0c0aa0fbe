/*
 * Passes a hit on one hit box to two optional receivers: the body part in chars, which keeps the
 * hit points, and the ragdoll bone in referencesRigs, which takes the push. Damage serves both,
 * DamageSimple reaches the part alone, and DisableFisicPart takes the hit box and the bone's
 * collider out of play.
 */
#include "game/enemies/DamagiablePart.h"

#include "game/enemies/CharacterPartController.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/hit_broadcaster.h"
#include "platform/ragdoll/puppet.h"

PUFF_DEFINE(DamagiablePart, puff::Behaviour)

void DamagiablePart::describe(puff::Schema<DamagiablePart>& s) {
    s.field("chars", &DamagiablePart::chars)
        .field("referencesRigs", &DamagiablePart::referencesRigs)
        .field("ForceCoeficent", &DamagiablePart::ForceCoeficent)
        .field("joint", &DamagiablePart::joint)
        .field("UdarSize", &DamagiablePart::UdarSize)
        .op("DamageSimple", &DamagiablePart::DamageSimple)
        .op("DisableFisicPart", &DamagiablePart::DisableFisicPart);
}

void DamagiablePart::Damage(Bulet& bulet, puff::Vec3 referenceForce, puff::Vec3 point) {
    // The part is told whether or not there is a bone, so a hit box without one still passes its
    // damage on.
    if (auto* part = chars.get()) part->WasDamaged(bulet, *this);
    if (auto* body = referencesRigs.get()) {
        // A ragdoll held on its animation while it waits takes the push as physics.
        if (auto* hb = body->object().get<puff::HitBroadcaster>())
            if (puff::Puppet* rig = hb->puppet()) rig->setHeld(false);
        // The push is applied at the contact point as seen from the bone (in its own space).
        const puff::Vec3 local = body->transform().inverseTransformPoint(point);
        // The minus turns the push against referenceForce: with UdarSize 10 and ForceCoeficent 1,
        // a force of (0, 0, 2) becomes an impulse of (0, 0, -20).
        body->addForceAtPosition(referenceForce * (-UdarSize) * ForceCoeficent, local, puff::ForceMode::Impulse);
    }
}

void DamagiablePart::DamageSimple(float amount) {
    if (auto* part = chars.get()) part->Damage(amount);
}

void DamagiablePart::DisableFisicPart() {
    object().setActive(false);
    if (auto* body = referencesRigs.get())
        if (auto* c = body->object().get<puff::Collider>()) c->setEnabled(false);
}
