// What a behaviour is told when one of its colliders begins touching another.
#pragma once
#include <span>

#include "platform/core/math.h"

namespace puff {

class Collider;
class RigidBody;

struct ContactPoint {
    Vec3 point{0};         // world position (midway between the two surfaces)
    Vec3 normal{0, 1, 0};  // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while the two overlap
};

// Seen from one side: `collider` is ours (on the told object or under its body), `other`
// the one we touched. The relative velocity is the other's velocity minus ours at the first
// contact point, taken before the step that brought them together (so a syringe flying at
// v into a resting bone sees -v).
struct Contact {
    Collider& collider;
    Collider& other;
    RigidBody* otherBody = nullptr;  // the other collider's attached body, if any
    Vec3 relativeVelocity{0};
    std::span<const ContactPoint> points;  // at least one

    const ContactPoint& firstPoint() const { return points.front(); }
};

}  // namespace puff
