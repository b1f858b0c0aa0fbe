/*
 * Solves a limb as a triangle with sides of both bone lengths and the distance to the goal. The
 * middle joint's place is computed first, then the upper and middle bones are turned in that
 * order, each by fromToRotation.
 */
#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace puff {

namespace {
Vec3 anyPerpendicular(const Vec3& v) {
    // The other axis is used for a nearly vertical v, where the cross product with kUp would
    // almost vanish.
    Vec3 p = glm::cross(v, std::fabs(v.y) < 0.9f ? kUp : kRight);
    return safeNormalize(p);
}
}  // namespace

Quat fromToRotation(const Vec3& fromIn, const Vec3& toIn) {
    Vec3 from = safeNormalize(fromIn), to = safeNormalize(toIn);
    if (from == Vec3(0) || to == Vec3(0)) return Quat(1, 0, 0, 0);
    float d = glm::dot(from, to);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    // Opposite directions would make the quaternion below all zero, so this is a half turn about
    // any perpendicular axis.
    if (d < -0.999999f) {
        Vec3 axis = anyPerpendicular(from);
        return Quat(0, axis.x, axis.y, axis.z);
    }
    Vec3 axis = glm::cross(from, to);
    // Normalising (1 + cos, cross) yields the half angle without trigonometry: from x to y it is
    // (1, 0, 0, 1), a quarter turn about z.
    return glm::normalize(Quat(1 + d, axis.x, axis.y, axis.z));
}

void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, const Vec3& target, float weight,
                    const Vec3& pole) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    // Written this way round so that NaN returns too.
    if (!(weight > 0)) return;
    const Vec3 a = upper.position(), b = middle.position(), c = end.position();
    const Vec3 goal = c + (target - c) * weight;
    const float la = glm::length(b - a), lb = glm::length(c - b);
    if (la < 1e-5f || lb < 1e-5f) return;
    Vec3 toGoal = goal - a;
    float dist = glm::length(toGoal);
    if (!(dist > 1e-5f) || !std::isfinite(dist)) return;
    const Vec3 dir = toGoal / dist;
    const float minReach = std::fabs(la - lb) + 1e-4f, maxReach = la + lb - 1e-4f;
    dist = std::clamp(dist, std::min(minReach, maxReach), maxReach);

    // Bend towards where the middle joint already sits, else towards the pole.
    Vec3 bend = (b - a) - dir * glm::dot(b - a, dir);
    if (glm::length(bend) < 1e-4f * la) bend = pole - dir * glm::dot(pole, dir);
    bend = safeNormalize(bend);
    if (bend == Vec3(0)) bend = anyPerpendicular(dir);

    // Law of cosines: lengths 3 and 4 at distance 5 give cosA 0.6 and sinA 0.8, placing the middle
    // joint 1.8 along and 2.4 aside.
    const float cosA = std::clamp((la * la + dist * dist - lb * lb) / (2 * la * dist), -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    const Vec3 middleGoal = a + dir * (la * cosA) + bend * (la * sinA);

    upper.setRotation(fromToRotation(b - a, middleGoal - a) * upper.rotation());
    // Read again because turning the upper bone moved both joints.
    const Vec3 b2 = middle.position(), c2 = end.position();
    const Vec3 endGoal = a + dir * dist;
    middle.setRotation(fromToRotation(c2 - b2, endGoal - b2) * middle.rotation());
}

}  // namespace puff
