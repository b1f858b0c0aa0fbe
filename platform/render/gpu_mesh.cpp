/*
 * Turns a Mesh's separate arrays into one interleaved buffer and keeps it on the GPU. Each bind()
 * checks the context first, then creates the GL objects if there are none, then uploads if the
 * mesh's version differs from the one last sent. The vertex array is left bound for the caller's
 * draw call, which should use indexCount and happen only when bind() returned true.
 */
#include "platform/render/detail/gpu_mesh.h"

#include "platform/render/detail/gl.h"
#include "platform/render/mesh.h"

#include <cstddef>

namespace puff::detail {

namespace {

// Twelve tightly packed floats, 48 bytes: position at byte 0, normal at 12, uv at 24 and colour at
// 32. The attribute pointers in bind() take their offsets from here, and the locations 0 to 3
// follow this order.
struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// Kept between uploads so its memory is reused; bind() overwrites every element it sends, so
// nothing of the previous mesh leaks through.
thread_local std::vector<Vertex> scratch;

}  // namespace

GpuMesh::~GpuMesh() { release(); }

// Deletes only when called in the context that made the objects, but forgets the names and sizes
// in every case, so a later bind() starts from nothing. The uploads counter survives.
void GpuMesh::release() {
    if (generation != 0 && generation == gl::contextGeneration()) {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
    generation = 0;
    uploadedVersion = 0;
    vertexBytes = indexBytes = 0;
    indexCount = 0;
}

bool GpuMesh::bind(const Mesh& mesh) {
    const uint64_t gen = gl::contextGeneration();
    // Without a context on this thread nothing is touched, so the next bind() on the right thread
    // still finds its state.
    if (gen == 0) return false;
    if (generation != gen) {
        // Names from an earlier context are dead; start over in this one.
        vao = vbo = ibo = 0;
        generation = 0;
        uploadedVersion = 0;
        vertexBytes = indexBytes = 0;
    }
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        generation = gen;
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The index buffer binding is stored in the vertex array, so this must follow
        // glBindVertexArray; later binds get it back with the vertex array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    } else {
        glBindVertexArray(vao);
    }

    if (uploadedVersion != mesh.version()) {
        const size_t n = mesh.positions.size();
        scratch.resize(n);
        // An optional array counts only when it has one entry per vertex. Otherwise all vertices
        // get the default: normal up, uv at zero, colour white.
        const bool hasN = mesh.normals.size() == n;
        const bool hasUv = mesh.uvs.size() == n;
        const bool hasC = mesh.colors.size() == n;
        for (size_t i = 0; i < n; ++i) {
            Vertex& v = scratch[i];
            const glm::vec3& p = mesh.positions[i];
            v.pos[0] = p.x;
            v.pos[1] = p.y;
            v.pos[2] = p.z;
            const glm::vec3 nn = hasN ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
            v.normal[0] = nn.x;
            v.normal[1] = nn.y;
            v.normal[2] = nn.z;
            const glm::vec2 uv = hasUv ? mesh.uvs[i] : glm::vec2(0.0f);
            v.uv[0] = uv.x;
            v.uv[1] = uv.y;
            const glm::vec4 c = hasC ? mesh.colors[i] : glm::vec4(1.0f);
            v.color[0] = c.r;
            v.color[1] = c.g;
            v.color[2] = c.b;
            v.color[3] = c.a;
        }
        // Indices naming missing vertices would read past the buffer on the GPU: drop them.
        std::vector<uint32_t> checked;
        const std::vector<uint32_t>* idx = &mesh.indices;
        for (uint32_t i : mesh.indices) {
            if (n == 0) break;
            if (i >= n) {
                checked.reserve(mesh.indices.size());
                // One bad index makes the whole list be rebuilt by triangles. A bad triangle
                // becomes 0, 0, 0, which covers no pixels, so the others keep their positions:
                // with 3 vertices, 0 1 2 2 3 0 becomes 0 1 2 0 0 0 and the count stays 6. One or
                // two leftover indices at the end are dropped.
                for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
                    if (a < n && b < n && c < n) {
                        checked.insert(checked.end(), {a, b, c});
                    } else {
                        checked.insert(checked.end(), {0u, 0u, 0u});
                    }
                }
                idx = &checked;
                break;
            }
        }
        if (n == 0) idx = &checked;  // nothing to index
        // A mesh uploaded a second time has shown that it changes, so it gets the dynamic hint
        // even without its flag. The hint takes effect only where glBufferData allocates storage.
        const GLenum usage = (mesh.dynamic || uploads > 0) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        const size_t vBytes = n * sizeof(Vertex);
        const size_t iBytes = idx->size() * sizeof(uint32_t);
        // Unlike the index buffer, this binding is not part of the vertex array and may have been
        // changed by other code since.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Same size means the storage can be refilled in place; any other size, or the first
        // upload, allocates anew and records the size.
        if (vBytes == vertexBytes && vBytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), scratch.data());
        } else {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vBytes), scratch.data(), usage);
            vertexBytes = vBytes;
        }
        if (iBytes == indexBytes && iBytes > 0) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), idx->data());
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iBytes), idx->data(), usage);
            indexBytes = iBytes;
        }
        indexCount = static_cast<uint32_t>(idx->size());
        uploadedVersion = mesh.version();
        ++uploads;
    }
    return indexCount > 0;
}

}  // namespace puff::detail
