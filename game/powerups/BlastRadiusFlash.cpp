/*
 * Each enabling shrinks the object to 0.1, grows it to the blast's diameter (a Radius of 3 gives
 * scale 6) and schedules its removal just after the growth ends.
 */
#include "game/powerups/BlastRadiusFlash.h"

#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"

PUFF_DEFINE(BlastRadiusFlash, puff::Behaviour)

void BlastRadiusFlash::describe(puff::Schema<BlastRadiusFlash>& s) {
    s.field("Radius", &BlastRadiusFlash::Radius).field("Duration", &BlastRadiusFlash::Duration);
}

void BlastRadiusFlash::onEnable() {
    transform().setLocalScale(puff::Vec3(0.1f));
    puff::scaleTo(transform(), puff::Vec3(2 * Radius), Duration);
    destroyObject(object(), Duration + 0.1f);
}
