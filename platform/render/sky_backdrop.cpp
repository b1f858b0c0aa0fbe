/*
 * Samples a vertical colour gradient from a list of keys and compares two such lists.
 */
#include "platform/render/sky_backdrop.h"

#include <algorithm>

namespace puff {

// Sorting a copy leaves the caller's order alone. Keys at 0 and 0.5 sampled at 0.1 give f = 0.2.
// Two keys at the same t make a hard edge.
glm::vec3 SkyBackdrop::evaluate(float t) const {
    if (keys.empty()) return glm::vec3(0.0f);
    std::vector<SkyKey> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SkyKey& a, const SkyKey& b) { return a.t < b.t; });
    if (t <= sorted.front().t) return sorted.front().color;
    if (t >= sorted.back().t) return sorted.back().color;
    for (size_t i = 1; i < sorted.size(); ++i) {
        const SkyKey& a = sorted[i - 1];
        const SkyKey& b = sorted[i];
        if (t <= b.t) {
            const float span = b.t - a.t;
            const float f = span > 0.0f ? (t - a.t) / span : 1.0f;
            return glm::mix(a.color, b.color, f);
        }
    }
    return sorted.back().color;
}

// Order matters here: the same keys listed differently compare unequal.
bool SkyBackdrop::operator==(const SkyBackdrop& o) const {
    if (keys.size() != o.keys.size()) return false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].t != o.keys[i].t || keys[i].color != o.keys[i].color) return false;
    return true;
}

}  // namespace puff
