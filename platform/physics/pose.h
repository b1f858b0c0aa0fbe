// World placements read from and written through a transform's cached matrix: cheaper than
// walking the parents for every rotation, which the physics step does hundreds of times.
// They assume no shear (no rotated child under a non-uniformly scaled parent).
#pragma once
#include "platform/core/object.h"

namespace puff {

struct WorldPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

WorldPose worldPose(const Transform& t);
// Places the transform in the world (its own scale stays).
void setWorldPose(Transform& t, const Vec3& position, const Quat& rotation);
// The same, with its parent's world pose already at hand.
void setWorldPose(Transform& t, const Vec3& position, const Quat& rotation, const WorldPose& parent);

}  // namespace puff
