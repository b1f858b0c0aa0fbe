/*
 * Computes eased fractions from closed-form formulas, keeping no state between calls. ease()
 * settles both ends of the range first, so the formula it then picks sees t strictly between 0 and
 * 1. Out curves are their In curve turned round, 1 - in(1 - t), and InOut curves join two
 * half-size pieces at t = 0.5.
 */
#include "platform/tween/easing.h"

#include <cmath>

namespace puff {

namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1. At t = 2 / 2.75 the second gives 0.25 + 0.75 and the third 0.0625 +
// 0.9375.
float outBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float powIn(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// The factor 2^(n-1) brings the first half to 0.5 at the middle: for n = 3, 4 * 0.125 = 0.5, where
// the second half starts with 1 - 1 / 2.
float inOutPow(float t, int n) { return t < 0.5f ? powIn(2, n - 1) * powIn(t, n) : 1 - powIn(-2 * t + 2, n) / 2; }

}  // namespace

float ease(Ease e, float t) {
    // Written as a negation so that NaN also gives 0. The exact ends matter for Expo, whose
    // formula would give 2^-10 at 0.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    const float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return powIn(t, 2);
        case Ease::OutQuad: return 1 - powIn(1 - t, 2);
        case Ease::InOutQuad: return inOutPow(t, 2);
        case Ease::InCubic: return powIn(t, 3);
        case Ease::OutCubic: return 1 - powIn(1 - t, 3);
        case Ease::InOutCubic: return inOutPow(t, 3);
        case Ease::InQuart: return powIn(t, 4);
        case Ease::OutQuart: return 1 - powIn(1 - t, 4);
        case Ease::InOutQuart: return inOutPow(t, 4);
        case Ease::InQuint: return powIn(t, 5);
        case Ease::OutQuint: return 1 - powIn(1 - t, 5);
        case Ease::InOutQuint: return inOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - powIn(-2 * t + 2, 2)) + 1) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        // t - 1 is negative here; the odd power keeps its sign. At t = 0.5 the result is about
        // 1.088, past the end value.
        case Ease::OutBack: return 1 + c3 * powIn(t - 1, 3) + c1 * powIn(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5f ? (powIn(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (powIn(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

}  // namespace puff
