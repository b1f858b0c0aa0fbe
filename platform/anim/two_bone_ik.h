// Two-bone limb IK: turns the upper and middle bones of a limb so that its end reaches for a
// target, keeping the middle joint bent to the side it already bends to.
#pragma once
#include "platform/core/object.h"

namespace puff {

// weight 0..1 blends the end between where the clips put it and the target. A target out
// of reach stretches the limb straight towards it. `pole` is the direction to bend the
// middle joint in when the limb is straight.
void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, const Vec3& target, float weight,
                    const Vec3& pole);

// The shortest rotation that turns direction `from` onto `to` (identity for zero vectors).
Quat fromToRotation(const Vec3& from, const Vec3& to);

}  // namespace puff
