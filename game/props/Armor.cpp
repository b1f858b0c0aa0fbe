/*
 * Removes the armour along one of two paths. A syringe hit goes straight to SetDead, which swaps
 * in the loose piece and destroys the armour in one call. Simple damage goes through two timed
 * calls, SetDeadLate and then ResetPosition.
 */
#include "game/props/Armor.h"

#include <vector>

#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(Armor, puff::Behaviour)

void Armor::describe(puff::Schema<Armor>& s) {
    s.field("DestroyOnShoot", &Armor::DestroyOnShoot)
        .field("EnablePart", &Armor::EnablePart)
        .op("SetDead", &Armor::SetDead)
        .op("SetDeadLate", &Armor::SetDeadLate)
        .op("ResetPosition", &Armor::ResetPosition);
}

void Armor::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    puff::playSound("prop");
    PUFF_TRACE("propHit", {"kind", "armor"});
    bulet.CanDamage = false;
    if (DestroyOnShoot) SetDead();
}

void Armor::SetDead() {
    // The object can still be called after its destruction was requested; a second hit must not
    // repeat the swap.
    if (object().destroying()) return;
    PUFF_TRACE("propBurst", {"kind", "armor"});
    if (puff::SceneObject* part = EnablePart.get()) {
        part->setActive(true);
        part->transform().setParent(nullptr, true);
        part->transform().setPositionAndRotation(transform().position(), transform().rotation());
    }
    destroyObject(object());
}

void Armor::DamageSimple(float) {
    // Repeated damage while the call is pending neither queues another nor extends the delay.
    if (DestroyOnShoot && !isInvoking("SetDeadLate")) invoke("SetDeadLate", 0.1f);
}

void Armor::SetDeadLate() {
    if (puff::SceneObject* part = EnablePart.get()) {
        part->setActive(true);
        part->transform().setPositionAndRotation(transform().position(), transform().rotation());
    }
    // Counted from the hit: piece shown at 0.1 s, armour destroyed at 0.3 s, piece destroyed at
    // 1.3 s.
    invoke("ResetPosition", 0.2f);
}

void Armor::ResetPosition() {
    if (object().destroying()) return;
    PUFF_TRACE("propBurst", {"kind", "armor"});
    if (puff::SceneObject* part = EnablePart.get()) {
        // Under the armour's parent the piece outlives the armour and still moves with whatever
        // wore it.
        part->transform().setParent(transform().parent(), true);
        part->transform().setPositionAndRotation(transform().position(), transform().rotation());
        // The loose piece and everything under it go a second later.
        destroyObject(*part, 1);
    }
    destroyObject(object());
}
