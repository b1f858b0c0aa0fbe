// The GPU side of a Mesh: one vertex array with an interleaved vertex buffer and an index
// buffer, refreshed whenever the mesh's version moves on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace puff {
class Mesh;
}

namespace puff::detail {

struct GpuMesh {
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    // Uploads when stale and binds the vertex array; false for a mesh with nothing to draw.
    bool bind(const Mesh& mesh);
    void release();

    uint32_t vao = 0, vbo = 0, ibo = 0;
    uint64_t generation = 0;
    uint64_t uploadedVersion = 0;
    std::size_t vertexBytes = 0, indexBytes = 0;
    uint32_t uploads = 0;
    uint32_t indexCount = 0;
};

}  // namespace puff::detail
