// The 32 physics layers: their names, masks for queries and the layer collision matrix.
// The table is a project setting ("physics" object of the settings file); the built-in
// defaults are the same as assets/settings.json. The matrix decides which colliders
// touch each other; query masks are a separate filter and ignore the matrix.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace puff {

inline constexpr int kLayerCount = 32;

struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask all() { return {0xffffffffu}; }
    static constexpr LayerMask none() { return {0u}; }
    // The mask of one layer number (empty for numbers outside 0..31).
    static constexpr LayerMask of(int layer) { return {layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u}; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < kLayerCount && (bits >> layer) & 1u; }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

namespace Layers {

// The number of a named layer, or -1 when no layer has that name.
int number(std::string_view name);
// The name of a layer ("" when it has none or the number is out of range).
std::string name(int layer);
// The mask of the named layers; an unknown name is left out with a warning in the log.
LayerMask mask(std::initializer_list<std::string_view> names);

// Whether colliders on these two layers touch (symmetric).
bool collides(int a, int b);
// Whether colliders on this layer touch anything at all.
bool collidesWithAny(int layer);
// The layers colliders on this layer touch (none for numbers outside 0..31).
LayerMask collidesWith(int layer);
void setCollides(int a, int b, bool collide);
// Bumped whenever names or the matrix change, so the world can re-filter its pairs.
std::uint64_t version();

// Reads the "physics" settings object over the table:
//   {"layers": {"Default": 0, "NoCollision": 9, "Syringe": 10, ...},
//    "noCollisions": [["NoCollision", "*"], ["StuckSyringe", "StuckSyringe"]],
//    "collisions": [["NoCollision", "Syringe"]],
//    "gravity": [0, -9.81, 0]}
// Layers are named or numbered in the pairs; "*" stands for every layer. Every layer pair
// not listed in "noCollisions" collides; "collisions" then puts pairs back. All keys are
// optional; "layers" replaces the whole name table and "noCollisions" the whole matrix. On a
// problem returns false with `error` naming `source`, the key and what was wrong, and
// leaves the table unchanged.
[[nodiscard]] bool load(std::string_view jsonText, std::string_view source, std::string& error);
// Back to the built-in table (the same as assets/settings.json).
void resetToDefaults();

// Gravity from the settings (default (0, -9.81, 0)); the world reads it when created.
struct GravitySetting {
    float x = 0, y = -9.81f, z = 0;
};
GravitySetting gravity();

}  // namespace Layers
}  // namespace puff
