/*
 * Turns a syringe hit into an event and an animation, with WasDamaged letting Damage accept just
 * the first hit; Damaged can also be called by name, without a syringe.
 */
#include "game/route/RoadSign.h"

#include "game/shooting/Bulet.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(RoadSign, puff::Behaviour)

void RoadSign::describe(puff::Schema<RoadSign>& s) {
    s.field("anim", &RoadSign::anim).field("OnDamaged", &RoadSign::OnDamaged).op("Damaged", &RoadSign::Damaged);
}

void RoadSign::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    puff::playSound("prop");
    if (WasDamaged) return;
    PUFF_TRACE("propHit", {"kind", "sign"});
    bulet.transform().setParent(&transform(), true);
    bulet.DisableBulletFisics();
    Damaged();
}

void RoadSign::Damaged() {
    // Set before the event, so a syringe that hits during a listener is turned away by Damage.
    WasDamaged = true;
    OnDamaged.raise();
    if (anim) anim->setTrigger("hit");
}
