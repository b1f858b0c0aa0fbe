// The vertical colour gradient drawn behind all geometry: keys from the bottom edge of the
// screen (t = 0) to the top (t = 1). Objects fade into it with distance (fog).
#pragma once
#include <glm/glm.hpp>

#include <vector>

namespace puff {

struct SkyKey {
    float t = 0.0f;
    glm::vec3 color{1.0f};
};

struct SkyBackdrop {
    std::vector<SkyKey> keys;  // any order, any count; none: the frame's clear colour

    // Linear between neighbouring keys, the end keys held beyond them.
    glm::vec3 evaluate(float t) const;
    bool operator==(const SkyBackdrop&) const;
};

}  // namespace puff
