/*
 * Implements the interpolation, rotation, curve and gradient helpers. Most blends pass their
 * factor through clamp01, and the rotation code leans on safeNormalize, whose zero result marks an
 * unusable direction. Curve evaluation first brings the time into the key range with wrapTime,
 * then blends the two keys around it.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace puff {

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
// An empty range gives 0 rather than a division by zero.
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
float moveTowards(float c, float t, float d) {
    // Snapping to the target within one step prevents overshoot: from 9 towards 10 by 3 gives 10,
    // not 12.
    if (std::fabs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}
// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
int roundToEven(float v) { return static_cast<int>(std::nearbyint(v)); }

Vec3 safeNormalize(const Vec3& v) {
    float len = glm::length(v);
    // Written as a negated test so that a NaN length also ends up here.
    if (!(len > 1e-5f) || !std::isfinite(len)) return Vec3(0);
    return v / len;
}

Quat fromEulerDeg(const Vec3& deg) {
    Vec3 r = glm::radians(deg);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;  // Z first, then X, then Y
}

Vec3 toEulerDeg(const Quat& q) {
    // Inverse of fromEulerDeg for the Y*X*Z order.
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; element m[2][1] (col 2,row 1) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, Y and Z turn about the same axis and can't be told apart, so
        // the whole turn goes to y and z stays 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(Vec3(x, y, z));
}

Quat lookRotation(const Vec3& fwdIn, const Vec3& upIn) {
    Vec3 f = safeNormalize(fwdIn);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 up = safeNormalize(upIn);
    if (up == Vec3(0)) up = kUp;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-5f) {
        // Looking straight along up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
    }
    // The cross product is shorter than 1 unless up and forward are perpendicular, so it needs
    // scaling before it can be a matrix column.
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x = right, y = up, z = forward
    return glm::normalize(glm::quat_cast(m));
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    // b and -b are the same rotation; taking the one on a's side gives the shorter arc.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat r = a * (1 - t) + bb * t;
    float len = glm::length(r);
    return len > 1e-8f ? r / len : a;
}
Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }
Quat angleAxisDeg(float deg, const Vec3& axis) { return glm::angleAxis(glm::radians(deg), safeNormalize(axis)); }
float angleDeg(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, and the min keeps rounding from pushing acos
    // out of its domain.
    float d = std::fabs(glm::dot(a, b));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

namespace {
// Over times 0 to 2, Loop maps -0.5 to 1.5, since fmod keeps the sign and a length is added back.
// PingPong maps 3 to 1, on the way back.
float wrapTime(float t, float t0, float t1, WrapMode mode) {
    float len = t1 - t0;
    if (len <= 0) return t0;
    switch (mode) {
        case WrapMode::Clamp: return std::clamp(t, t0, t1);
        case WrapMode::Loop: {
            float u = std::fmod(t - t0, len);
            if (u < 0) u += len;
            return t0 + u;
        }
        case WrapMode::PingPong: {
            float u = std::fmod(t - t0, 2 * len);
            if (u < 0) u += 2 * len;
            return t0 + (u <= len ? u : 2 * len - u);
        }
    }
    return t;
}
}  // namespace

float AnimCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys[0].value;
    float t0 = keys.front().time, t1 = keys.back().time;
    // Only times outside the range wrap, so under Loop the exact end time still gives the last
    // key's value.
    if (t < t0) t = wrapTime(t, t0, t1, preWrap);
    else if (t > t1) t = wrapTime(t, t0, t1, postWrap);
    if (t <= t0) return keys.front().value;
    if (t >= t1) return keys.back().value;
    // Needs keys sorted by time. For t strictly between the end keys, the search lands after the
    // first key and before end(), so both neighbours exist.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, hence the scaling by dt. For linear(0, 0, 2, 4) at t =
    // 1, s is 0.5 and the sum is 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimCurve AnimCurve::linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    AnimCurve c;
    c.keys = {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
    return c;
}
AnimCurve AnimCurve::constant(float v) {
    AnimCurve c;
    c.keys = {{0, v, 0, 0}};
    return c;
}

Color Gradient::evaluate(float t) const {
    if (keys.empty()) return Color{};
    if (t <= keys.front().time) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t closes the segment, so keys must be in time order.
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            return Color::lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

}  // namespace puff
