// On every bone body of a puppet: passes hits on to the puppet's muscle of this bone.
#pragma once
#include "platform/core/object.h"

namespace puff {

class Puppet;

class HitBroadcaster final : public Component {
    PUFF_TYPE(HitBroadcaster)
public:
    static void describe(Schema<HitBroadcaster>&) {}

    // -1 until a puppet owns this bone.
    int muscleIndex() const { return puppet_ ? muscleIndex_ : -1; }
    Puppet* puppet() const { return puppet_.get(); }
    // Unpins the muscle by `unpin` percent and applies the impulse `force` at the world
    // `position`. Nothing without a puppet.
    void hit(float unpin, const Vec3& force, const Vec3& position);
    // Removes this bone's muscle and those below it from its puppet (see Puppet).
    bool removeMuscleRecursive(bool attachTarget = true, bool blockTargetAnimation = true);

private:
    friend class Puppet;
    Ref<Puppet> puppet_;
    int muscleIndex_ = -1;
};

}  // namespace puff
