/*
 * Evaluates gradients whose colour and alpha keys are separate lists, and blends two of them into
 * a third. The sampler handles one channel at a time, and evaluate calls it four times to build a
 * colour. Lerp gathers the distinct key times of both inputs, evaluates each input at those times
 * and mixes the results. The two short variants only choose which key lists supply times.
 */
#include "game/look/UtilGradient.h"

#include <algorithm>

namespace Util {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Expects keys in ascending time. Before the first key and after the last the end value holds, and
// an empty list gives `none`.
template <class K, class F>
float sample(const std::vector<K>& keys, float t, F value, float none) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return value(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Earlier tests have ruled out a t at or before the previous key. With keys at 0.2 and
            // 0.6, a t of 0.3 gives u = 0.25.
            const float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return lerp(value(keys[i - 1]), value(keys[i]), u);
        }
    return value(keys.back());
}
}  // namespace

puff::Color KeyedGradient::evaluate(float t) const {
    puff::Color c;
    c.r = sample(
        colorKeys, t, [](const puff::GradientKey& k) { return k.color.r; }, 1.0f);
    c.g = sample(
        colorKeys, t, [](const puff::GradientKey& k) { return k.color.g; }, 1.0f);
    c.b = sample(
        colorKeys, t, [](const puff::GradientKey& k) { return k.color.b; }, 1.0f);
    c.a = sample(
        alphaKeys, t, [](const AlphaKey& k) { return k.alpha; }, 1.0f);
    return c;
}

puff::Gradient KeyedGradient::toGradient() const {
    puff::Gradient g;
    // Only colour-key times survive, so an alpha key between two of them is lost; without colour
    // keys the result is empty.
    for (const auto& k : colorKeys) g.keys.push_back({k.time, evaluate(k.time)});
    return g;
}

KeyedGradient Gradient::Lerp(const KeyedGradient& a, const KeyedGradient& b, float t) {
    return Lerp(a, b, t, false, false);
}
KeyedGradient Gradient::LerpNoAlpha(const KeyedGradient& a, const KeyedGradient& b, float t) {
    return Lerp(a, b, t, true, false);
}
KeyedGradient Gradient::LerpNoColor(const KeyedGradient& a, const KeyedGradient& b, float t) {
    return Lerp(a, b, t, false, true);
}

KeyedGradient Gradient::Lerp(const KeyedGradient& a, const KeyedGradient& b, float t, bool noAlpha, bool noColor) {
    t = std::clamp(t, 0.0f, 1.0f);
    std::vector<float> times;
    auto collect = [&](float time) {
        // Times are compared exactly: keys at 0, 0.5 and 0, 1 give three times, while nearly equal
        // ones both stay. With both switches on no time is collected and the result has no keys.
        if (std::find(times.begin(), times.end(), time) == times.end()) times.push_back(time);
    };
    if (!noColor) {
        for (const auto& k : a.colorKeys) collect(k.time);
        for (const auto& k : b.colorKeys) collect(k.time);
    }
    if (!noAlpha) {
        for (const auto& k : a.alphaKeys) collect(k.time);
        for (const auto& k : b.alphaKeys) collect(k.time);
    }
    KeyedGradient out;
    for (float time : times) {
        const puff::Color c = puff::Color::lerp(a.evaluate(time), b.evaluate(time), t);
        out.colorKeys.push_back({time, c});
        // Alpha is stored here as well because evaluate takes it from the alpha keys and ignores
        // the one in the colour.
        out.alphaKeys.push_back({time, c.a});
    }
    return out;
}

}  // namespace Util
