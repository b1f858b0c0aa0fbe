// Util.Gradient: blends two colour gradients that carry colour keys and alpha keys apart
// (the way authored gradients do). Lerp keeps the keys of both at their times; LerpNoAlpha
// builds keys only at the colour-key times, LerpNoColor only at the alpha-key times, and each
// key still carries the blended colour and alpha of that time.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace Util {

struct AlphaKey {
    float time = 0;
    float alpha = 1;
    bool operator==(const AlphaKey&) const = default;
};

struct KeyedGradient {
    std::vector<puff::GradientKey> colorKeys;  // alpha of these colours ignored
    std::vector<AlphaKey> alphaKeys;
    // Colour from the colour keys, alpha from the alpha keys (1 without any).
    puff::Color evaluate(float t) const;
    // The colour keys with their alpha folded in, as the sky takes them.
    puff::Gradient toGradient() const;
    bool operator==(const KeyedGradient&) const = default;
};

struct Gradient {
    static KeyedGradient Lerp(const KeyedGradient& a, const KeyedGradient& b, float t);
    static KeyedGradient LerpNoAlpha(const KeyedGradient& a, const KeyedGradient& b, float t);
    static KeyedGradient LerpNoColor(const KeyedGradient& a, const KeyedGradient& b, float t);
    static KeyedGradient Lerp(const KeyedGradient& a, const KeyedGradient& b, float t, bool noAlpha, bool noColor);
};

}  // namespace Util
