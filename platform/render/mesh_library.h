// Meshes as data names them: a generated shape with its sizes, or a mesh file under the
// asset root. Meshes are shared read-only between every renderer that names the same one,
// so thirty enemies of one kind upload their body once.
//
// A mesh file ("meshes/<name>.json") holds "positions" [[x, y, z]...], and optionally
// "normals", "uvs" [[u, v]...], "colors" [[r, g, b, a]...], "indices" (a triangle list; by
// default every three positions), "subMeshes" [[first index, count]...], "boneNames",
// "bindPoses" (16 numbers per bone, column by column), "boneIndices" / "boneWeights" (four
// per vertex) and "blendShapes" [{"name", "deltaPositions", "deltaNormals"}...].
#pragma once
#include "platform/core/math.h"
#include "platform/core/schema.h"
#include "platform/render/mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace puff {

// A generated shape added to another one, placed in its space with a colour of its own (the
// vertex colour, multiplied with the material's) and drawn with the material of `slot`: eyes
// and a mouth on a head (a face slot the head can swap), a helmet, a belly.
struct MeshPart {
    PUFF_STRUCT(MeshPart)
    static void describe(Schema<MeshPart>& s);
    std::string shape;  // as MeshSource::shape; "plane" is not offered
    Vec3 size{1, 1, 1};
    int segments = 12;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    Vec3 scale{1, 1, 1};     // before the turn: a sphere squashed into a dome, an egg
    Color color{1, 1, 1, 1};
    int slot = 0;  // material slot: 0 is the shape's own
};

struct MeshSource {
    PUFF_STRUCT(MeshSource)
    static void describe(Schema<MeshSource>& s);
    // "box", "sphere", "capsule", "cylinder" or "plane"; ignored when `asset` is set.
    std::string shape;
    // Box: the edges. Sphere: x is the diameter. Capsule and cylinder: x the diameter, y the
    // full height. Plane: x by z.
    Vec3 size{1, 1, 1};
    int segments = 24;  // around round shapes; divisions of a plane
    std::string asset;  // "meshes/Enemy": a mesh file
    // Generated shapes only: more shapes merged in, each a piece of its slot (the pieces go in
    // slot order; the shape itself is white in slot 0).
    std::vector<MeshPart> parts;
    bool empty() const { return shape.empty() && asset.empty(); }
};

// A mesh with what skinning needs beyond the vertices.
struct MeshData {
    Mesh mesh;
    std::vector<std::string> boneNames;
    std::vector<glm::mat4> bindPoses;  // mesh space to each bone's space at rest
};
using MeshDataRef = std::shared_ptr<const MeshData>;

class MeshLibrary {
public:
    // The mesh a source names; null with `error` naming the shape or file and the problem.
    static MeshDataRef get(const MeshSource& source, std::string& error);
    // A generated shape; null for an unknown name.
    static MeshDataRef shape(const std::string& name, Vec3 size, int segments = 24);
    // A generated shape with parts merged in (cached by the whole description); null with
    // `error` naming the part at fault.
    static MeshDataRef compound(const MeshSource& source, std::string& error);
    // Reads a mesh file (cached by path).
    static MeshDataRef load(const std::string& assetPath, std::string& error);
    // Reads mesh JSON text; `label` names it in messages.
    static MeshDataRef parse(const std::string& jsonText, const std::string& label, std::string& error);
    static void clear();
};

}  // namespace puff
