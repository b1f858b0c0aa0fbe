// A triangle mesh kept on the CPU (positions, normals, uvs, optional colours, bones and blend
// shapes) and the CPU deformer that applies blend-shape weights and bone matrices to it.
// Winding: triangles are clockwise seen from outside, in the game's left-handed world.
#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace puff {

namespace detail {
struct GpuMesh;
}

// A range of the index list drawn with its own material (a body and its face, say).
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Per-vertex offsets reached at weight 100. Delta normals may be left empty.
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaPositions;
    std::vector<glm::vec3> deltaNormals;
};

// Axis-aligned box in mesh space; empty meshes give min = max = 0.
struct MeshBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

// The GPU copy of a mesh. Copying a mesh never shares it: the copy uploads its own.
class GpuMeshSlot {
public:
    GpuMeshSlot() noexcept;
    GpuMeshSlot(const GpuMeshSlot&) noexcept;
    GpuMeshSlot(GpuMeshSlot&&) noexcept;
    GpuMeshSlot& operator=(const GpuMeshSlot&) noexcept;
    GpuMeshSlot& operator=(GpuMeshSlot&&) noexcept;
    ~GpuMeshSlot();
    detail::GpuMesh* get() const { return gpu_.get(); }
    detail::GpuMesh& ensure() const;

private:
    mutable std::unique_ptr<detail::GpuMesh> gpu_;
};

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, unit length
    std::vector<glm::vec2> uvs;      // empty or one per position; v = 0 at the bottom
    std::vector<glm::vec4> colors;   // empty (white) or one per position
    std::vector<uint32_t> indices;   // triangle list
    std::vector<SubMesh> subMeshes;  // empty: the whole index list is one piece

    // Skinning: up to four bones per vertex; both empty for a rigid mesh.
    std::vector<glm::uvec4> boneIndices;
    std::vector<glm::vec4> boneWeights;
    std::vector<BlendShape> blendShapes;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    // The index range of a piece; an index past the end gives an empty range.
    SubMesh subMesh(size_t index) const;
    MeshBounds bounds() const;

    // Call after editing the vertex or index lists so the GPU copy is refreshed on next draw.
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }
    // Hint for meshes rewritten every frame; a mesh uploaded twice streams from then on anyway.
    bool dynamic = false;

    // Renderer-side cache; not part of the mesh's value.
    GpuMeshSlot gpu;

private:
    uint64_t version_ = 1;
};

// Writes `base` deformed into `out`: each blend shape k adds blendWeights[k] / 100 × its delta
// (weights are not clamped, so 300 goes three deltas out and negatives pull in), then the
// vertices are skinned by `bones` (skinning matrices: bone world × inverse bind pose) when the
// base has bone weights and `bones` is not empty. Missing weights count as 0; a vertex whose
// bone weights sum to 0 or that names a bone past the span stays where the blend put it.
// `out` receives positions, normals, uvs, colours, indices and pieces but no bones or blend
// shapes: it is a static mesh of the current pose, marked changed. `out` may be `base`.
void deform(const Mesh& base, std::span<const glm::mat4> bones, std::span<const float> blendWeights, Mesh& out);

// Recomputes smooth normals from the triangles (area weighted).
void recomputeNormals(Mesh& mesh);

}  // namespace puff
