/*
 * Keeps one global table of layer names, the collision matrix and gravity, which the lookup
 * functions read. The matrix is 32 rows of 32 bits, and setPair keeps it symmetric. Changes
 * through setCollides, resetToDefaults and load raise a version number, so a user of the table can
 * notice them by comparing. load edits a copy and swaps it in once the whole text has passed.
 */
#include "platform/physics/layers.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/log.h"

namespace puff::Layers {

namespace {

// An empty name marks an unnamed layer.
struct Table {
    std::array<std::string, kLayerCount> names;
    std::array<std::uint32_t, kLayerCount> collideMask{};  // row a: bit b set = a touches b
    GravitySetting gravity;
};

// Both ways: the matrix is symmetric.
void setPair(Table& t, int a, int b, bool touch) {
    // Both rows are written so that collides(a, b) equals collides(b, a). The indices must already
    // be within 0..31, as a shift by 32 or more is undefined.
    if (touch) {
        t.collideMask[a] |= 1u << b;
        t.collideMask[b] |= 1u << a;
    } else {
        t.collideMask[a] &= ~(1u << b);
        t.collideMask[b] &= ~(1u << a);
    }
}

Table defaults() {
    Table t;
    t.names[0] = "Default";
    t.names[1] = "TransparentFX";
    t.names[2] = "Ignore Raycast";
    t.names[4] = "Water";
    t.names[5] = "UI";
    t.names[9] = "NoCollision";
    t.names[10] = "Syringe";
    t.names[11] = "StuckSyringe";
    t.names[12] = "PassThrough";
    // Start with everything touching; the lines below take pairs out.
    t.collideMask.fill(0xffffffffu);
    for (int l = 0; l < kLayerCount; ++l) {
        setPair(t, 9, l, false);  // hit boxes: found by queries, touched by flying syringes only
        setPair(t, 5, l, false);  // the user interface has no physical presence
    }
    setPair(t, 11, 11, false);  // syringes stuck in things do not touch each other
    // Has to follow the loop, which cleared this pair too. Row 9 ends as 0x400, bit 10 alone.
    setPair(t, 9, 10, true);
    return t;
}

Table g_table = defaults();
// Starts at 1 while a world's layersVersion starts at 0, so the two differ until the world takes
// this number over.
std::uint64_t g_version = 1;

}  // namespace

int number(std::string_view n) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them (3 in the default table).
    if (n.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (g_table.names[i] == n) return i;
    return -1;
}

std::string name(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return g_table.names[layer];
}

LayerMask mask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (auto n : names) {
        int l = number(n);
        if (l < 0) {
            log::warn("layer mask: no layer named '" + std::string(n) + "'");
            continue;
        }
        // With the default names, "Default" and "Syringe" give 1 | 1 << 10 = 0x401. If no name is
        // known the mask stays empty.
        m.bits |= 1u << l;
    }
    return m;
}

bool collides(int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (g_table.collideMask[a] >> b) & 1u;
}

// In the default table this is false for layer 5, whose row is 0, but true for layer 9, which
// keeps bit 10.
bool collidesWithAny(int layer) { return layer >= 0 && layer < kLayerCount && g_table.collideMask[layer] != 0; }

LayerMask collidesWith(int layer) { return {layer >= 0 && layer < kLayerCount ? g_table.collideMask[layer] : 0u}; }

void setCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    setPair(g_table, a, b, collide);
    // Raised even if the pair already had this setting.
    ++g_version;
}

std::uint64_t version() { return g_version; }

GravitySetting gravity() { return g_table.gravity; }

void resetToDefaults() {
    // Names and gravity go back as well as the matrix. The version still counts up, so that it
    // never repeats an earlier number.
    g_table = defaults();
    ++g_version;
}

bool load(std::string_view text, std::string_view source, std::string& error) {
    // Builds "source: key: what", leaving the key out when empty, and returns false so that
    // callers can return its result directly.
    auto problem = [&](std::string_view key, std::string_view what) {
        error = std::string(source);
        if (!key.empty()) error += ": " + std::string(key);
        error += ": " + std::string(what);
        return false;
    };
    // The last argument turns exceptions off: bad text yields a discarded value instead.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return problem("", "not valid JSON");
    if (!j.is_object()) return problem("", "expected an object");

    // Starting from the current table lets absent keys keep their settings, and an early return
    // leaves g_table untouched.
    Table t = g_table;
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) return problem("layers", "expected an object of layer names to numbers 0..31");
        // Cleared first, so a layer the object does not list ends up unnamed.
        t.names = {};
        for (auto e = it->begin(); e != it->end(); ++e) {
            const std::string key = "layers." + e.key();
            if (e.key().empty()) return problem("layers", "a layer name is empty");
            if (!e->is_number_integer()) return problem(key, "expected a layer number 0..31");
            long n = e->get<long>();
            if (n < 0 || n >= kLayerCount) return problem(key, "expected a layer number 0..31");
            if (!t.names[n].empty())
                return problem(key, "layer " + std::to_string(n) + " is already named '" + t.names[n] + "'");
            t.names[n] = e.key();
        }
    }
    // Looks names up in t rather than through number(), which would still see the old table. That
    // is why "layers" is read before the pairs, wherever it stands in the text.
    auto layerOf = [&](const nlohmann::json& v, int& out) {
        if (v.is_number_integer()) {
            long n = v.get<long>();
            if (n < 0 || n >= kLayerCount) return false;
            out = static_cast<int>(n);
            return true;
        }
        if (!v.is_string()) return false;
        const auto s = v.get<std::string>();
        if (s == "*") {
            // -1 stands for every layer in the loops of applyPairs.
            out = -1;
            return true;
        }
        for (int i = 0; i < kLayerCount; ++i)
            if (t.names[i] == s) {
                out = i;
                return true;
            }
        return false;
    };
    // A list of layer pairs that collide (or not); false with the problem set on a bad entry.
    auto applyPairs = [&](const std::string& name, bool collide) {
        // The key must exist, as operator[] would insert a null for a missing one; both callers
        // check contains() first.
        const auto& list = j[name];
        if (!list.is_array()) return problem(name, "expected a list of layer pairs");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& p = list[i];
            const std::string key = name + "[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2) return problem(key, "expected a pair of layers");
            int a = 0, b = 0;
            if (!layerOf(p[0], a) || !layerOf(p[1], b))
                return problem(key, "expected layer names, numbers 0..31 or \"*\"");
            // A side of -1 skips nothing: ["NoCollision", "*"] gives a = 9, b = -1 and so sets 32
            // pairs, (9, 0) to (9, 31).
            for (int x = 0; x < kLayerCount; ++x) {
                if (a >= 0 && x != a) continue;
                for (int y = 0; y < kLayerCount; ++y) {
                    if (b >= 0 && y != b) continue;
                    setPair(t, x, y, collide);
                }
            }
        }
        return true;
    };
    if (j.contains("noCollisions")) {
        // The list replaces the matrix, so earlier exclusions are dropped first. "collisions" on
        // its own adds to the current matrix instead.
        t.collideMask.fill(0xffffffffu);
        if (!applyPairs("noCollisions", false)) return false;
    }
    // Pairs that touch although "noCollisions" took them out, applied after it.
    if (j.contains("collisions") && !applyPairs("collisions", true)) return false;
    if (auto it = j.find("gravity"); it != j.end()) {
        if (!it->is_array() || it->size() != 3) return problem("gravity", "expected [x, y, z]");
        float g[3];
        for (int i = 0; i < 3; ++i) {
            if (!(*it)[i].is_number() || !std::isfinite((*it)[i].get<double>()))
                return problem("gravity", "expected [x, y, z]");
            g[i] = (*it)[i].get<float>();
        }
        t.gravity = {g[0], g[1], g[2]};
    }
    // A misspelt key rejects the whole text, before anything is applied.
    for (auto e = j.begin(); e != j.end(); ++e)
        if (e.key() != "layers" && e.key() != "noCollisions" && e.key() != "collisions" && e.key() != "gravity")
            return problem(e.key(), "unknown setting");
    // Nothing can fail from here on, so names, matrix and gravity change together under one
    // version step.
    g_table = std::move(t);
    ++g_version;
    return true;
}

}  // namespace puff::Layers
