// Vectors, rotations and the small maths helpers the game leans on.
// Conventions: Y up, +Z forward, +X right; Euler angles are degrees applied Z, then X, then Y.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace puff {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Vec4 vec() const { return {r, g, b, a}; }
    static Color lerp(const Color& a, const Color& b, float t);
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

float clamp01(float v);
// Linear interpolation with t clamped to 0..1.
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
// Round half to even (banker's rounding).
int roundToEven(float v);

// Unit vector, or zero when the length is at most 1e-5 or not a number.
Vec3 safeNormalize(const Vec3& v);

Quat fromEulerDeg(const Vec3& deg);
Vec3 toEulerDeg(const Quat& q);
// Rotation whose forward (+Z) looks along fwd with up as close to `up` as possible.
// A zero (or non-finite) forward gives the identity.
Quat lookRotation(const Vec3& fwd, const Vec3& up = kUp);
// Normalised linear blend along the shorter arc, t clamped to 0..1.
Quat nlerp(const Quat& a, const Quat& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat angleAxisDeg(float deg, const Vec3& axis);
float angleDeg(const Quat& a, const Quat& b);

// A curve of Hermite keys (time, value, in and out tangents), as authored for fades and pulses.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    bool operator==(const CurveKey&) const = default;
};
enum class WrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

struct AnimCurve {
    std::vector<CurveKey> keys;
    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;

    float evaluate(float t) const;
    bool empty() const { return keys.empty(); }
    static AnimCurve linear(float t0, float v0, float t1, float v1);
    static AnimCurve constant(float v);
    bool operator==(const AnimCurve&) const = default;
};

struct GradientKey {
    float time = 0;
    Color color;
    bool operator==(const GradientKey&) const = default;
};

// Colour keys over 0..1, linearly blended; evaluated outside the range gives the end keys.
struct Gradient {
    std::vector<GradientKey> keys;
    Color evaluate(float t) const;
    bool operator==(const Gradient&) const = default;
};

}  // namespace puff
