/*
 * Builds vertices and triangles for simple solids and a flat grid, and adds a blend shape that
 * inflates a mesh. Each shape first appends its vertices, then joins them by index; the triangle
 * step reads the stored positions and normals, so the vertices have to be there already. Positions
 * are repeated where normals or uvs differ, as at box edges and cylinder rims, and the swell shape
 * groups those repeats again by position.
 */
#include "platform/render/mesh_shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace puff {

namespace {

// Keeps the three arrays the same length, so one index serves them all, and returns that index.
// The normal must not have zero length, because normalize divides by it.
uint32_t addVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds a triangle wound clockwise seen from the side its vertex normals face.
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product's length is twice the triangle's area, and it is compared squared, so this
    // drops triangles whose cross product is shorter than 1e-8.
    if (glm::dot(face, face) < 1e-16f) return;  // degenerate (a pole)
    // Makes the cross product point the same way as the normals, so callers may list corners in
    // either direction. For makePlane the first cross product points to -Y while the normals point
    // to +Y, so b and c are swapped.
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must go round the outline in order, since the split runs along a-c. At a pole two
// corners coincide and one of the two triangles drops out.
void addQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

struct Ring {
    float theta;    // polar angle from +Y
    float yOffset;  // shift of the ring (capsule halves)
};

// A surface of revolution around Y from the top pole to the bottom pole.
Mesh latheRings(float radius, const std::vector<Ring>& rings, int segments, float totalHeight) {
    Mesh m;
    segments = std::max(segments, 3);
    const int cols = segments + 1;  // seam vertex repeated for the uvs
    for (const Ring& r : rings) {
        const float st = std::sin(r.theta), ct = std::cos(r.theta);
        for (int s = 0; s < cols; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(st * std::cos(phi), ct, st * std::sin(phi));
            // The offset moves the position but not the normal, so shifted capsule halves keep the
            // shading of a sphere.
            const glm::vec3 p = n * radius + glm::vec3(0.0f, r.yOffset, 0.0f);
            // Runs from 0 at the bottom to 1 at the top. A capsule of radius 0.5 and height 2 has
            // its upper cap edge at y = 0.5, which gives 0.5 / 2 + 0.5 = 0.75.
            const float v = totalHeight > 0.0f ? p.y / totalHeight + 0.5f : 0.5f;
            addVertex(m, p, n, {static_cast<float>(s) / static_cast<float>(segments), v});
        }
    }
    // Ring r starts at index r * cols. Writing the test as r + 1 < size keeps an empty ring list
    // from wrapping below zero.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<uint32_t>(r * cols + s);
            const auto b = static_cast<uint32_t>(r * cols + s + 1);
            const auto c = static_cast<uint32_t>((r + 1) * cols + s + 1);
            const auto d = static_cast<uint32_t>((r + 1) * cols + s);
            addQuad(m, a, b, c, d);
        }
    }
    return m;
}

}  // namespace

Mesh makeBox(glm::vec3 size) {
    Mesh m;
    m.name = "box";
    const glm::vec3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes spanning it.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        // Multiplying by h picks the half extent of the face's own axis. For size (2, 4, 6) the +X
        // face has its centre at (1, 0, 0), du = (0, 0, 3) and dv = (0, 2, 0).
        const glm::vec3 c = n * h;
        const glm::vec3 du = u * h, dv = v * h;
        const uint32_t a = addVertex(m, c - du - dv, n, {0, 0});
        const uint32_t b = addVertex(m, c + du - dv, n, {1, 0});
        const uint32_t cc = addVertex(m, c + du + dv, n, {1, 1});
        const uint32_t d = addVertex(m, c - du + dv, n, {0, 1});
        addQuad(m, a, b, cc, d);
    }
    return m;
}

Mesh makeSphere(float radius, int segments, int rings) {
    // With one band there would be only the two poles and no triangle with any area.
    rings = std::max(rings, 2);
    std::vector<Ring> rs;
    for (int r = 0; r <= rings; ++r)
        rs.push_back({glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings), 0.0f});
    Mesh m = latheRings(radius, rs, segments, 2.0f * radius);
    m.name = "sphere";
    return m;
}

Mesh makeCapsule(float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 1);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below twice
    // the radius gives 0, and the result is a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Ring> rs;
    const float quarter = glm::half_pi<float>();
    for (int i = 0; i <= capRings; ++i)
        rs.push_back({quarter * static_cast<float>(i) / static_cast<float>(capRings), half});
    // Both halves have a ring at the equator, and the band between those two rings is the straight
    // wall. Without a straight part they would coincide, so the second is skipped.
    for (int i = half > 0.0f ? 0 : 1; i <= capRings; ++i)
        rs.push_back({quarter + quarter * static_cast<float>(i) / static_cast<float>(capRings), -half});
    Mesh m = latheRings(radius, rs, segments, 2.0f * (half + radius));
    m.name = "capsule";
    return m;
}

Mesh makeCylinder(float radius, float height, int segments) {
    Mesh m;
    m.name = "cylinder";
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    const int cols = segments + 1;
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? h : -h;
        for (int s = 0; s < cols; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
            addVertex(m, n * radius + glm::vec3(0, y, 0), n,
                      {static_cast<float>(s) / static_cast<float>(segments), row == 0 ? 1.0f : 0.0f});
        }
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<uint32_t>(s), b = static_cast<uint32_t>(s + 1);
        addQuad(m, a, b, static_cast<uint32_t>(cols + s + 1), static_cast<uint32_t>(cols + s));
    }
    // The caps get their own rim vertices because their normals point along Y while those of the
    // wall point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 n(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        const uint32_t centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        const auto first = static_cast<uint32_t>(m.positions.size());
        for (int s = 0; s < segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi), sn = std::sin(phi);
            addVertex(m, {c * radius, y, sn * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
        }
        // The cap rim has no repeated seam vertex, so the last triangle wraps round: with 24
        // segments, s = 23 joins rim vertices 23 and 0.
        for (int s = 0; s < segments; ++s)
            addTriangle(m, centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>((s + 1) % segments));
    }
    return m;
}

Mesh makePlane(float width, float depth, int divisions) {
    Mesh m;
    m.name = "plane";
    divisions = std::max(divisions, 1);
    const int cols = divisions + 1;
    for (int z = 0; z < cols; ++z) {
        for (int x = 0; x < cols; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(divisions);
            const float v = static_cast<float>(z) / static_cast<float>(divisions);
            addVertex(m, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    }
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            // The next row lies cols further on. With 2 divisions cols is 3, so the quad at z = 1,
            // x = 0 uses vertices 3, 4, 7 and 6.
            const auto a = static_cast<uint32_t>(z * cols + x);
            addQuad(m, a, a + 1, a + 1 + static_cast<uint32_t>(cols), a + static_cast<uint32_t>(cols));
        }
    }
    return m;
}

void addSwellShape(Mesh& mesh, float distance, std::string name) {
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            // Unsigned arithmetic lets negative coordinates and large products wrap, where signed
            // overflow would be undefined.
            const auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
            return static_cast<size_t>(u(k.x) * 73856093u ^ u(k.y) * 19349663u ^ u(k.z) * 83492791u);
        }
    };
    // Rounds to steps of 1e-5 so that vertices differing by float error share a key. The sine at
    // the end of a full turn is not exactly 0, yet it rounds to the same key as the seam's start.
    const auto keyOf = [](glm::vec3 p) {
        constexpr float q = 1e5f;
        return Key{std::llround(p.x * q), std::llround(p.y * q), std::llround(p.z * q)};
    };
    const size_t n = mesh.positions.size();
    std::unordered_map<Key, glm::vec3, KeyHash> sum;
    for (size_t i = 0; i < n; ++i) {
        // A vertex without a normal adds nothing to the sum for its position.
        const glm::vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f);
        sum[keyOf(mesh.positions[i])] += nrm;
    }
    BlendShape shape;
    shape.name = std::move(name);
    shape.deltaPositions.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 s = sum[keyOf(mesh.positions[i])];
        const float len = glm::length(s);
        // A box corner sums three face normals to (1, 1, 1), of length 1.732, and so moves 0.577 ×
        // distance along each axis. Normals that cancel out leave the vertex where it is.
        shape.deltaPositions[i] = len > 1e-12f ? s / len * distance : glm::vec3(0.0f);
    }
    // Blend shapes already on the mesh move up by one index.
    mesh.blendShapes.insert(mesh.blendShapes.begin(), std::move(shape));
}

}  // namespace puff
