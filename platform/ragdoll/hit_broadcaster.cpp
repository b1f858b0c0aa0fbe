/*
 * Passes a hit or a removal on one bone to the puppet that owns it, under the muscle index that
 * puppet stored here; without a puppet neither does anything.
 */
#include "platform/ragdoll/hit_broadcaster.h"

#include "platform/core/value_type.h"
#include "platform/ragdoll/puppet.h"

namespace puff {

PUFF_DEFINE(HitBroadcaster, Component)

void HitBroadcaster::hit(float unpin, const Vec3& force, const Vec3& position) {
    if (Puppet* p = puppet_.get()) p->hit(muscleIndex_, unpin, force, position);
}

bool HitBroadcaster::removeMuscleRecursive(bool attachTarget, bool blockTargetAnimation) {
    Puppet* p = puppet_.get();
    return p && p->removeMuscleRecursive(muscleIndex_, attachTarget, blockTargetAnimation, RemoveMode::Sever);
}

}  // namespace puff
