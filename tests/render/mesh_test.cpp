/*
 * Checks meshes as plain vertex and index data: generated shapes, deforming by blend weights and
 * bones, sub-mesh ranges, copies, and compounds assembled from parts. One parameterised body runs
 * over a table of shapes and tests indices, normals, winding, size and, where the surface should
 * be closed, expectClosed, which the swell test also uses on a deformed box. The deform tests
 * build a base, call deform with bones and weights, and compare the result with positions worked
 * out by hand.
 */
#include "platform/render/mesh.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_shapes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace puff {
namespace {

using PosKey = std::tuple<long, long, long>;

// Hard-edged shapes repeat a corner with a different normal for each face, so indices cannot tell
// which vertices meet; rounded positions can. The grid is 0.0001: 0.50003 becomes 5000.3 and
// rounds to 5000, the same key as 0.5.
PosKey keyOf(glm::vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Every directed edge (between welded positions) must meet its reverse exactly once: the
// surface is closed and consistently wound.
void expectClosed(const Mesh& m) {
    std::map<std::pair<PosKey, PosKey>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const PosKey a = keyOf(m.positions[m.indices[t + e]]);
            const PosKey b = keyOf(m.positions[m.indices[t + (e + 1) % 3]]);
            ++edges[{a, b}];
        }
    }
    int bad = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // A count above one means that two triangles run along the edge in the same direction, so
        // one is flipped or doubled; a missing reverse is a hole.
        if (count != 1 || back == edges.end() || back->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0) << m.name << ": edges without exactly one opposite";
}

struct ShapeCase {
    const char* name;
    std::function<Mesh()> make;
    bool closed;
    glm::vec3 size;
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, WellFormedWoundOutwardsAndSized) {
    const ShapeCase& c = GetParam();
    const Mesh m = c.make();
    ASSERT_GT(m.triangleCount(), 0u);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertexCount());
    for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

    // Clockwise from outside in the left-handed frame: (b - a) × (c - a) agrees with the normals.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]],
                        &cc = m.positions[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(b - a, cc - a);
        // On smooth shapes the three vertex normals lean apart, so their sum stands for the
        // outward side. A triangle without area gives a zero cross product and fails as well.
        const glm::vec3 nsum = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        ASSERT_GT(glm::dot(face, nsum), 0.0f) << c.name << " triangle " << t / 3;
    }
    if (c.closed) expectClosed(m);
    const glm::vec3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
}

// Sizes are full extents: the capsule's 2.0 includes both caps, a radius of 0.25 makes the
// cylinder 0.5 wide, and the plane has no thickness, hence y = 0. The last argument names each
// case after its shape; GoogleTest wants these names unique and made of letters, digits or
// underscores, so no spaces.
INSTANTIATE_TEST_SUITE_P(
    Generators, MeshShapes,
    ::testing::Values(ShapeCase{"box",
                                [] {
                                    return makeBox({1, 2, 3});
                                },
                                true,
                                {1, 2, 3}},
                      ShapeCase{"sphere", [] { return makeSphere(0.5f, 16, 8); }, true, {1, 1, 1}},
                      ShapeCase{"capsule", [] { return makeCapsule(0.5f, 2.0f, 16, 4); }, true, {1, 2, 1}},
                      // Too short for its caps: it becomes a sphere, never inside out.
                      ShapeCase{"shortCapsule", [] { return makeCapsule(0.5f, 0.4f, 16, 4); }, true, {1, 1, 1}},
                      ShapeCase{"cylinder", [] { return makeCylinder(0.25f, 1.0f, 12); }, true, {0.5f, 1, 0.5f}},
                      ShapeCase{"plane", [] { return makePlane(4, 2, 3); }, false, {4, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshDeform, BlendShapeMovesByWeightOverHundredWithoutClamp) {
    Mesh base = makeSphere(0.5f, 8, 4);
    addSwellShape(base, 0.2f);
    ASSERT_EQ(base.blendShapes.size(), 1u);
    const auto& delta = base.blendShapes[0].deltaPositions;
    for (float weight : {0.0f, 50.0f, 100.0f, 300.0f, -50.0f}) {
        Mesh out;
        const float w[] = {weight};
        // No bones are passed, so blend shapes alone move the vertices. For weight 300 the radius
        // is 0.5 + 0.2 × 3 = 1.1, for -50 it shrinks to 0.4.
        deform(base, {}, w, out);
        ASSERT_EQ(out.vertexCount(), base.vertexCount());
        for (size_t i = 0; i < base.vertexCount(); ++i) {
            const glm::vec3 expected = base.positions[i] + delta[i] * (weight / 100.0f);
            ASSERT_NEAR(glm::distance(out.positions[i], expected), 0.0f, 1e-5f) << "weight " << weight;
        }
        // The sphere's radius follows the weight: 300 goes three swell distances out.
        EXPECT_NEAR(glm::length(out.positions[5]), 0.5f + 0.2f * weight / 100.0f, 1e-4f);
        EXPECT_TRUE(out.blendShapes.empty());
    }
}

TEST(MeshDeform, ShapesAddAndMissingWeightsCountAsZero) {
    Mesh base = makeBox();
    addSwellShape(base, 0.1f, "second");
    addSwellShape(base, 0.3f, "first");  // inserted in front: index 0
    ASSERT_EQ(base.blendShapes[0].name, "first");
    Mesh both, onlyFirst;
    // Weights match shapes by index: the front one moves 0.3 and the other 0.1, together 0.4. The
    // shorter list leaves the second shape at zero, so 0.3.
    const float w2[] = {100.0f, 100.0f};
    const float w1[] = {100.0f};
    deform(base, {}, w2, both);
    deform(base, {}, w1, onlyFirst);
    const glm::vec3 corner = base.positions[0];
    const glm::vec3 dir = glm::normalize(corner);  // corners swell along their averaged normal
    EXPECT_NEAR(glm::dot(both.positions[0] - corner, dir), 0.4f, 1e-5f);
    EXPECT_NEAR(glm::dot(onlyFirst.positions[0] - corner, dir), 0.3f, 1e-5f);
}

TEST(MeshDeform, SwellKeepsHardEdgedMeshesClosed) {
    Mesh box = makeBox();
    // The copies of a corner must all move the same way; moved along their own face normals they
    // would part and open the edges.
    addSwellShape(box, 0.25f);
    Mesh out;
    const float w[] = {100.0f};
    deform(box, {}, w, out);
    out.name = "swollen box";
    expectClosed(out);
    // The averaged direction must be brought back to length one: three perpendicular normals
    // average to length 0.577, which would give 0.144 in place of 0.25.
    for (const glm::vec3& d : box.blendShapes[0].deltaPositions) EXPECT_NEAR(glm::length(d), 0.25f, 1e-5f);
}

TEST(MeshDeform, SkinsByWeightedBonesAndGuardsBadInfluences) {
    Mesh base;
    base.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    base.normals.assign(4, {0, 1, 0});
    base.indices = {0, 1, 2, 1, 3, 2};
    base.boneIndices = {{0, 0, 0, 0}, {0, 1, 0, 0}, {7, 0, 0, 0}, {0, 0, 0, 0}};
    base.boneWeights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    const glm::mat4 bones[] = {glm::translate(glm::mat4(1.0f), {0, 1, 0}),
                               glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1))};
    Mesh out;
    deform(base, bones, {}, out);
    EXPECT_NEAR(glm::distance(out.positions[0], glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    // Halfway between "moved up" (1,1,0) and "turned a quarter" (0,1,0).
    EXPECT_NEAR(glm::distance(out.positions[1], glm::vec3(0.5f, 1, 0)), 0.0f, 1e-5f);
    // A bone past the list and a vertex without weights stay put.
    EXPECT_EQ(out.positions[2], base.positions[2]);
    EXPECT_EQ(out.positions[3], base.positions[3]);
    // Vertex 1 blends (0,1,0) with the turned (-1,0,0) to (-0.5,0.5,0), length 0.707, so normals
    // have to be normalised after the blend.
    for (const glm::vec3& n : out.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    EXPECT_TRUE(out.boneWeights.empty());
}

TEST(MeshDeform, IntoItselfAndMarksChanged) {
    Mesh m = makeSphere(1.0f, 8, 4);
    addSwellShape(m, 1.0f);
    const uint64_t before = m.version();
    const float w[] = {100.0f};
    // Input and output are the same mesh, so deform has to read what it needs before it overwrites
    // it. One swell of 1.0 on radius 1.0 gives 2.0.
    deform(m, {}, w, m);
    EXPECT_GT(m.version(), before);
    EXPECT_NEAR(glm::length(m.positions[5]), 2.0f, 1e-4f);
}

TEST(MeshSubMesh, RangesAreCutToTheIndexList) {
    Mesh m = makeBox();
    // Without a list the whole mesh is sub-mesh 0: 6 faces × 2 triangles × 3 indices = 36.
    EXPECT_EQ(m.subMesh(0).indexCount, 36u);
    EXPECT_EQ(m.subMesh(1).indexCount, 0u);
    // The second range asks for 30 to 60, but the list ends at 36, so 6 are left.
    m.subMeshes = {{0, 30}, {30, 30}};
    EXPECT_EQ(m.subMeshCount(), 2u);
    EXPECT_EQ(m.subMesh(1).firstIndex, 30u);
    EXPECT_EQ(m.subMesh(1).indexCount, 6u);
    EXPECT_EQ(m.subMesh(5).indexCount, 0u);
}

TEST(MeshCopy, CopiesDoNotShareTheGpuSlot) {
    Mesh a = makeBox();
    a.gpu.ensure();
    // The copy gets the vertex data but an empty slot, so the two meshes do not hold the same GPU
    // objects.
    const Mesh b = a;
    EXPECT_NE(a.gpu.get(), nullptr);
    EXPECT_EQ(b.gpu.get(), nullptr);
    EXPECT_EQ(b.positions, a.positions);
}

}  // namespace
}  // namespace puff

namespace puff {
namespace {

// A head with a face: the shape in slot 0 (white), two eyes in slot 1 and a cap in slot 2,
// each vertex carrying its part's colour; slot k is always index range k, also when a slot
// between has no part.
TEST(MeshCompound, PartsGoIntoTheirSlotsWithTheirColoursAndPlaces) {
    MeshSource head;
    head.shape = "sphere";
    head.size = {0.4f, 0.4f, 0.4f};
    head.segments = 12;
    MeshPart eye;
    eye.shape = "sphere";
    eye.size = {0.1f, 0.1f, 0.1f};
    eye.position = {0.07f, 0.03f, 0.18f};
    eye.color = {0, 0, 0, 1};
    eye.slot = 1;
    MeshPart cap;
    cap.shape = "cylinder";
    cap.size = {0.4f, 0.1f, 0.4f};
    cap.position = {0, 0.2f, 0};
    cap.scale = {1, 1, 0.5f};
    cap.color = {1, 0, 0, 1};
    cap.slot = 3;
    // The order here is not slot order and the eye comes twice, so ranges have to be gathered by
    // slot: slot 1 holds both eyes.
    head.parts = {cap, eye, eye};
    std::string error;
    MeshDataRef m = MeshLibrary::get(head, error);
    ASSERT_TRUE(m) << error;
    const Mesh& mesh = m->mesh;
    const Mesh& ball = MeshLibrary::shape("sphere", head.size, 12)->mesh;
    const Mesh& eyeBall = MeshLibrary::shape("sphere", eye.size, 12)->mesh;
    // The count is the highest slot plus one, 3 + 1 = 4, though slot 2 has no part.
    ASSERT_EQ(mesh.subMeshCount(), 4u);
    EXPECT_EQ(mesh.subMesh(0).indexCount, ball.indices.size());
    EXPECT_EQ(mesh.subMesh(1).indexCount, 2 * eyeBall.indices.size());
    EXPECT_EQ(mesh.subMesh(2).indexCount, 0u) << "an empty slot keeps its place";
    EXPECT_GT(mesh.subMesh(3).indexCount, 0u);
    ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
    for (uint32_t k = 0; k < 4; ++k) {
        const SubMesh r = mesh.subMesh(k);
        for (uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
            const uint32_t v = mesh.indices[i];
            const glm::vec4 want = k == 0 ? glm::vec4(1) : k == 1 ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 0, 0, 1);
            ASSERT_EQ(mesh.colors[v], want) << "slot " << k;
            const glm::vec3 p = mesh.positions[v];
            if (k == 1) {
                EXPECT_NEAR(glm::length(p - eye.position), 0.05f, 1e-3f) << "on the eye, where it was put";
            }
            // Depth 0.4 scaled by 0.5 is 0.2, so z reaches 0.1 either side.
            if (k == 3) {
                EXPECT_LE(std::abs(p.z), 0.1f + 1e-4f) << "squashed to half its depth";
            }
            EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-4f);
        }
    }
    EXPECT_EQ(MeshLibrary::get(head, error), m) << "cached by the whole description";

    struct Bad {
        MeshPart part;
        const char* says;
    };
    MeshPart noShape = eye, badSlot = eye, flat = eye;
    noShape.shape = "plane";
    badSlot.slot = 9;
    flat.scale = {1, 0, 1};
    for (const Bad& b : {Bad{noShape, "unknown shape"}, Bad{badSlot, "slot 9"}, Bad{flat, "scale"}}) {
        MeshSource s = head;
        // The good eye comes first as part 0, so the message has to count from zero to name part
        // 1.
        s.parts = {eye, b.part};
        EXPECT_FALSE(MeshLibrary::get(s, error));
        EXPECT_NE(error.find("part 1"), std::string::npos) << error;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace puff
