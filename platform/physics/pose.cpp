/*
 * Converts between a transform's local values and its world placement: worldPose reads position,
 * scale and rotation out, and setWorldPose undoes the parent's pose to find the local values.
 */
#include "platform/physics/pose.h"

#include <cmath>

namespace puff {

WorldPose worldPose(const Transform& t) {
    const Mat4& m = t.localToWorld();
    WorldPose w;
    w.position = Vec3(m[3]);
    for (int i = 0; i < 3; ++i) {
        const Vec3 axis(m[i]);
        const float len2 = glm::dot(axis, axis);
        if (std::abs(len2 - 1) < 1e-5f) continue;  // unscaled: nothing to take out
        w.scale[i] = std::sqrt(len2);
    }
    // The chain of local rotations, which the transform keeps between changes.
    w.rotation = t.rotation();
    return w;
}

void setWorldPose(Transform& t, const Vec3& position, const Quat& rotation, const WorldPose& parent) {
    const Quat inv = glm::inverse(parent.rotation);
    Vec3 local = inv * (position - parent.position);
    // Under a parent scaled by 2, an offset of 3 becomes 1.5. An axis scaled to nothing cannot be
    // divided out, so its coordinate becomes 0.
    for (int i = 0; i < 3; ++i) local[i] = parent.scale[i] > 1e-12f ? local[i] / parent.scale[i] : 0.0f;
    t.setLocalPositionAndRotation(local, inv * rotation);
}

void setWorldPose(Transform& t, const Vec3& position, const Quat& rotation) {
    if (const Transform* parent = t.parent()) {
        setWorldPose(t, position, rotation, worldPose(*parent));
    } else {
        t.setLocalPositionAndRotation(position, rotation);
    }
}

}  // namespace puff
