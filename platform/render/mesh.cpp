/*
 * Poses meshes on the CPU and answers range and box queries about them. Deforming copies the
 * base's vertex lists, adds the blend-shape offsets, skins the result with the bone matrices and
 * then brings the normals back to unit length; blending comes first because the matrices act on
 * the blended shape. Both functions that rewrite a mesh finish by raising its version, which marks
 * the GPU copy as stale. That copy is created on first demand and stays behind when a mesh is
 * copied.
 */
#include "platform/render/mesh.h"

#include "platform/render/detail/gpu_mesh.h"

#include <algorithm>

namespace puff {

// Defined here, with the destructor, because unique_ptr can only delete GpuMesh where its full
// type is known.
GpuMeshSlot::GpuMeshSlot() noexcept = default;
GpuMeshSlot::GpuMeshSlot(const GpuMeshSlot&) noexcept {}
GpuMeshSlot::GpuMeshSlot(GpuMeshSlot&& other) noexcept : gpu_(std::move(other.gpu_)) {}
GpuMeshSlot& GpuMeshSlot::operator=(const GpuMeshSlot&) noexcept {
    // The target keeps its own buffers; they refresh because the mesh version changes too.
    return *this;
}
GpuMeshSlot& GpuMeshSlot::operator=(GpuMeshSlot&& other) noexcept {
    if (this != &other) gpu_ = std::move(other.gpu_);
    return *this;
}
GpuMeshSlot::~GpuMeshSlot() = default;

detail::GpuMesh& GpuMeshSlot::ensure() const {
    if (!gpu_) gpu_ = std::make_unique<detail::GpuMesh>();
    return *gpu_;
}

SubMesh Mesh::subMesh(size_t index) const {
    if (subMeshes.empty()) {
        if (index == 0) return SubMesh{0, static_cast<uint32_t>(indices.size())};
        return SubMesh{};
    }
    if (index >= subMeshes.size()) return SubMesh{};
    SubMesh s = subMeshes[index];
    // A piece reaching past the index list is cut to what exists.
    const auto total = static_cast<uint32_t>(indices.size());
    // The start is cut first so that the subtraction below cannot wrap under zero. With 30
    // indices, {24, 12} becomes {24, 6} and {40, 6} becomes {30, 0}.
    s.firstIndex = std::min(s.firstIndex, total);
    s.indexCount = std::min(s.indexCount, total - s.firstIndex);
    return s;
}

MeshBounds Mesh::bounds() const {
    MeshBounds b;
    if (positions.empty()) return b;
    // Starting from a real vertex keeps the origin out of the box of a mesh that lies away from
    // it.
    b.min = b.max = positions.front();
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

namespace {

// Expects pos and nrm to hold copies of the base lists and adds to them in place. The flag is
// raised only when normal offsets were applied, so deform knows that lengths may have changed.
void applyBlendShapes(const Mesh& base, std::span<const float> weights, std::vector<glm::vec3>& pos,
                      std::vector<glm::vec3>& nrm, bool& normalsTouched) {
    const size_t n = base.positions.size();
    const size_t shapes = std::min(weights.size(), base.blendShapes.size());
    for (size_t k = 0; k < shapes; ++k) {
        const float w = weights[k] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = base.blendShapes[k];
        const size_t np = std::min(n, shape.deltaPositions.size());
        for (size_t i = 0; i < np; ++i) pos[i] += shape.deltaPositions[i] * w;
        const size_t nn = std::min(nrm.size(), shape.deltaNormals.size());
        for (size_t i = 0; i < nn; ++i) nrm[i] += shape.deltaNormals[i] * w;
        if (nn > 0) normalsTouched = true;
    }
}

void applySkin(const Mesh& base, std::span<const glm::mat4> bones, std::vector<glm::vec3>& pos,
               std::vector<glm::vec3>& nrm) {
    const size_t n = base.positions.size();
    if (bones.empty() || base.boneWeights.size() != n || base.boneIndices.size() != n) return;
    const bool hasNormals = nrm.size() == n;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec4& w = base.boneWeights[i];
        const glm::uvec4& b = base.boneIndices[i];
        glm::mat4 m(0.0f);
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j) {
            // Zero weights are skipped before the bone index matters, so unused influences may
            // hold any index.
            if (w[j] == 0.0f || b[j] >= bones.size()) continue;
            m += bones[b[j]] * w[j];
            sum += w[j];
        }
        if (sum <= 0.0f) continue;
        // Dividing by the weights that counted makes up for skipped bones: if 0.5 and 0.25 remain,
        // they act as 2/3 and 1/3.
        m /= sum;
        pos[i] = glm::vec3(m * glm::vec4(pos[i], 1.0f));
        if (hasNormals) nrm[i] = glm::mat3(m) * nrm[i];
    }
}

}  // namespace

void deform(const Mesh& base, std::span<const glm::mat4> bones, std::span<const float> blendWeights, Mesh& out) {
    // Writing straight into the base would clear its weights and shapes before they are read. The
    // nested call sees two different objects, so it goes one level deep.
    if (&base == &out) {
        const Mesh copy = base;
        deform(copy, bones, blendWeights, out);
        return;
    }
    out.positions.assign(base.positions.begin(), base.positions.end());
    out.normals.assign(base.normals.begin(), base.normals.end());
    out.uvs.assign(base.uvs.begin(), base.uvs.end());
    out.colors.assign(base.colors.begin(), base.colors.end());
    out.indices.assign(base.indices.begin(), base.indices.end());
    out.subMeshes.assign(base.subMeshes.begin(), base.subMeshes.end());
    out.boneIndices.clear();
    out.boneWeights.clear();
    out.blendShapes.clear();
    if (out.name.empty()) out.name = base.name;

    bool normalsTouched = false;
    applyBlendShapes(base, blendWeights, out.positions, out.normals, normalsTouched);
    const bool skinned = !bones.empty() && !base.boneWeights.empty();
    applySkin(base, bones, out.positions, out.normals);
    // Normals that neither step could have changed keep their authored values exactly.
    if (normalsTouched || skinned) {
        for (glm::vec3& v : out.normals) {
            const float len = glm::length(v);
            v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
        }
    }
    out.markChanged();
}

void recomputeNormals(Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0.0f));
    const size_t n = mesh.positions.size();
    // The cross product is left at its full length, twice the triangle's area, so larger triangles
    // pull harder on shared vertices. One or two leftover indices at the end are ignored.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Clockwise from outside in a left-handed frame: (b - a) × (c - a) points outwards.
        const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += face;
        mesh.normals[b] += face;
        mesh.normals[c] += face;
    }
    for (glm::vec3& v : mesh.normals) {
        // Vertices without a usable triangle still hold zero here and get straight up, which
        // avoids a division by zero.
        const float len = glm::length(v);
        v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    mesh.markChanged();
}

}  // namespace puff
