/*
 * Turns mesh descriptions into shared, read-only meshes. A source with an asset goes to the file
 * loader, one with parts to the merger, and the rest to the single-shape generator, which the
 * merger also uses for its pieces. Each route has its own cache and stores successes only, so a
 * failed request is tried afresh next time. File text passes through a strict parser that stops at
 * the first problem. Failure shows as a null result.
 */
#include "platform/render/mesh_library.h"

#include "platform/core/value_type.h"
#include "platform/data/assets.h"
#include "platform/render/mesh_shapes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace puff {

PUFF_DEFINE(MeshSource, void)
PUFF_DEFINE(MeshPart, void)

void MeshPart::describe(Schema<MeshPart>& s) {
    s.field("shape", &MeshPart::shape)
        .field("size", &MeshPart::size)
        .field("segments", &MeshPart::segments)
        .field("position", &MeshPart::position)
        .field("rotation", &MeshPart::rotation)
        .field("scale", &MeshPart::scale)
        .field("color", &MeshPart::color)
        .field("slot", &MeshPart::slot);
}

void MeshSource::describe(Schema<MeshSource>& s) {
    s.field("shape", &MeshSource::shape)
        .field("size", &MeshSource::size)
        .field("segments", &MeshSource::segments)
        .field("asset", &MeshSource::asset)
        .field("parts", &MeshSource::parts);
}

namespace {

using ShapeKey = std::tuple<std::string, float, float, float, int>;

// A static inside a function is built on first use, so the cache works even when called during
// another file's static initialisation.
std::map<ShapeKey, MeshDataRef>& shapes() {
    static std::map<ShapeKey, MeshDataRef> m;
    return m;
}
std::map<std::string, MeshDataRef>& compounds() {
    static std::map<std::string, MeshDataRef> m;
    return m;
}
// Keyed by the asset path as the caller wrote it, not by the file name it resolves to.
std::map<std::string, MeshDataRef>& files() {
    static std::map<std::string, MeshDataRef> m;
    return m;
}

using json = nlohmann::json;

// Holds references only, so the label and the error string must outlive it.
struct Reader {
    const std::string& label;
    std::string& error;

    // Keeps the first message and ignores later ones. Returning false lets a check report and fail
    // in one statement.
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = label + ": " + path + ": " + what;
        return false;
    }
    // A missing key counts as success and leaves the list as it was; callers that need the list
    // test its size afterwards. On failure the list may be half filled, so the mesh being read
    // must be dropped.
    template <int N>
    bool vectors(const json& j, const std::string& key, std::vector<glm::vec<N, float>>& out) {
        if (!j.contains(key)) return true;
        const json& a = j[key];
        if (!a.is_array()) return fail(key, "expected a list");
        out.resize(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const json& v = a[i];
            if (!v.is_array() || v.size() != N)
                return fail(key + "/" + std::to_string(i), "expected " + std::to_string(N) + " numbers");
            for (int k = 0; k < N; ++k) {
                // The type is tested before get, which would throw on a value that is not a
                // number.
                if (!v[static_cast<size_t>(k)].is_number())
                    return fail(key + "/" + std::to_string(i), "expected numbers");
                out[i][k] = v[static_cast<size_t>(k)].get<float>();
            }
        }
        return true;
    }
    // A count of zero stands for a list that was left out, which is allowed.
    bool sameCount(size_t have, size_t want, const std::string& key) {
        if (have == 0 || have == want) return true;
        return fail(key, "expected one entry per position (" + std::to_string(want) + "), got " + std::to_string(have));
    }
};

}  // namespace

MeshDataRef MeshLibrary::shape(const std::string& name, Vec3 size, int segments) {
    // The key holds the segment count as asked for, before clamping, because the plane clamps it
    // differently: 1 is valid for a plane but becomes 3 for round shapes.
    const ShapeKey key{name, size.x, size.y, size.z, segments};
    auto& cache = shapes();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const int seg = std::clamp(segments, 3, 128);
    auto d = std::make_shared<MeshData>();
    // The second count of round shapes follows from the first, with a floor for coarse ones: 24
    // segments give a sphere 16 and a capsule 8, while 3 segments give them 4 and 3.
    if (name == "box") d->mesh = makeBox(size);
    else if (name == "sphere") d->mesh = makeSphere(size.x * 0.5f, seg, std::max(seg * 2 / 3, 4));
    else if (name == "capsule") d->mesh = makeCapsule(size.x * 0.5f, size.y, seg, std::max(seg / 3, 3));
    else if (name == "cylinder") d->mesh = makeCylinder(size.x * 0.5f, size.y, seg);
    else if (name == "plane") d->mesh = makePlane(size.x, size.z, std::clamp(segments, 1, 128));
    else return nullptr;
    // The name must be set before the mesh is handed out, since callers receive it as const.
    d->mesh.name = name;
    cache.emplace(key, d);
    return d;
}

MeshDataRef MeshLibrary::compound(const MeshSource& source, std::string& error) {
    std::ostringstream key;
    // The key spells out every field of each part. A field added to MeshPart must be added here
    // too, or sources that differ only in that field would share one mesh.
    key << source.shape << ' ' << source.size.x << ' ' << source.size.y << ' ' << source.size.z << ' '
        << source.segments;
    for (const MeshPart& p : source.parts)
        key << '|' << p.shape << ' ' << p.size.x << ' ' << p.size.y << ' ' << p.size.z << ' ' << p.segments << ' '
            << p.position.x << ' ' << p.position.y << ' ' << p.position.z << ' ' << p.rotation.x << ' ' << p.rotation.y
            << ' ' << p.rotation.z << ' ' << p.scale.x << ' ' << p.scale.y << ' ' << p.scale.z << ' ' << p.color.r
            << ' ' << p.color.g << ' ' << p.color.b << ' ' << p.color.a << ' ' << p.slot;
    auto& cache = compounds();
    if (auto it = cache.find(key.str()); it != cache.end()) return it->second;
    MeshDataRef base = shape(source.shape, source.size, source.segments);
    if (!base) {
        error = "unknown shape \"" + source.shape + "\" (expected box, sphere, capsule, cylinder or plane)";
        return nullptr;
    }
    // Every piece as its own mesh with colours, then one index range per slot.
    struct Piece {
        // Not an owner: the shape cache keeps these meshes alive, so it must not be cleared while
        // a merge is running.
        const Mesh* mesh;
        glm::mat4 place;
        glm::vec4 color;
        int slot;
    };
    // The shape itself goes in first, unmoved and white, which guarantees that slot 0 has a piece.
    std::vector<Piece> pieces{{&base->mesh, glm::mat4(1.0f), glm::vec4(1.0f), 0}};
    for (size_t i = 0; i < source.parts.size(); ++i) {
        const MeshPart& p = source.parts[i];
        MeshDataRef m = p.shape == "plane" ? nullptr : shape(p.shape, p.size, p.segments);
        std::string fault;
        // The scale test is phrased so that NaN fails as well. A zero scale would leave no inverse
        // for the normal matrix below, and a mirroring one would turn the triangles inside out.
        if (!m) fault = "unknown shape \"" + p.shape + "\" (expected box, sphere, capsule or cylinder)";
        else if (p.slot < 0 || p.slot > 7) fault = "slot " + std::to_string(p.slot) + " is out of 0..7";
        else if (!(p.scale.x > 0 && p.scale.y > 0 && p.scale.z > 0)) fault = "scale must be positive";
        if (!fault.empty()) {
            error = "part " + std::to_string(i) + ": " + fault;
            return nullptr;
        }
        // The matrices apply from right to left: scale, then turn, then move, so the position is
        // not affected by the part's own scale or rotation.
        pieces.push_back({&m->mesh,
                          glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(fromEulerDeg(p.rotation)) *
                              glm::scale(glm::mat4(1.0f), p.scale),
                          p.color.vec(), p.slot});
    }
    // Sorting makes each slot one unbroken index range. It has to be stable so that parts within a
    // slot keep their written order, after the shape itself in slot 0.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.slot < b.slot; });
    auto d = std::make_shared<MeshData>();
    Mesh& out = d->mesh;
    out.name = source.shape + "+parts";
    int lastSlot = -1;
    for (const Piece& piece : pieces) {
        const Mesh& m = *piece.mesh;
        // Taken before this piece's vertices are appended, because its indices count from its own
        // first vertex and are shifted by this amount.
        const auto first = static_cast<uint32_t>(out.positions.size());
        const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(piece.place)));  // keeps normals normal
        for (size_t v = 0; v < m.positions.size(); ++v) {
            out.positions.push_back(glm::vec3(piece.place * glm::vec4(m.positions[v], 1.0f)));
            // A scale of (1, 0.5, 1) doubles a normal's y before it is brought back to unit
            // length, so a flattened sphere has normals that lean further up. This relies on
            // generated shapes having one normal per position.
            out.normals.push_back(glm::normalize(turn * m.normals[v]));
            out.uvs.push_back(v < m.uvs.size() ? m.uvs[v] : glm::vec2(0.0f));
            out.colors.push_back(piece.color);
        }
        // Slots without a piece get an empty range, so slot k is always piece k.
        while (lastSlot < piece.slot) {
            // With pieces in slots 0 and 2 only, the loop runs twice for the second piece, and
            // slot 1 keeps a count of 0.
            out.subMeshes.push_back({static_cast<uint32_t>(out.indices.size()), 0});
            ++lastSlot;
        }
        for (uint32_t i : m.indices) out.indices.push_back(first + i);
        // Measured from the start of the range, so further pieces in the same slot extend it: 36
        // indices followed by 60 give a count of 36, then 96.
        out.subMeshes.back().indexCount = static_cast<uint32_t>(out.indices.size()) - out.subMeshes.back().firstIndex;
    }
    cache.emplace(key.str(), d);
    return d;
}

// The order of the tests sets the precedence: an asset hides shape and parts. Judge the outcome by
// the returned pointer, not by the error text, which generated and cached meshes leave untouched
// on success.
MeshDataRef MeshLibrary::get(const MeshSource& source, std::string& error) {
    if (!source.asset.empty()) return load(source.asset, error);
    if (!source.parts.empty()) return compound(source, error);
    if (source.shape.empty()) {
        error = "no mesh: give a shape (box, sphere, capsule, cylinder, plane) or a mesh asset";
        return nullptr;
    }
    MeshDataRef m = shape(source.shape, source.size, source.segments);
    if (!m) error = "unknown shape \"" + source.shape + "\" (expected box, sphere, capsule, cylinder or plane)";
    return m;
}

MeshDataRef MeshLibrary::load(const std::string& assetPath, std::string& error) {
    auto& cache = files();
    if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
    const std::string file = data::assetFile(assetPath);
    std::ifstream in(file);
    if (!in) {
        error = file + ": mesh file missing or unreadable";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    MeshDataRef m = parse(text.str(), file, error);
    // The file can be corrected and loaded again without clearing the cache, as a failed parse
    // leaves no entry.
    if (m) cache.emplace(assetPath, m);
    return m;
}

MeshDataRef MeshLibrary::parse(const std::string& jsonText, const std::string& label, std::string& error) {
    // Old text has to go first, because the reader would take it for an earlier failure and keep
    // it.
    error.clear();
    // The last argument turns exceptions off; bad JSON comes back as a discarded value, tested
    // below.
    const json j = json::parse(jsonText, nullptr, false);
    Reader r{label, error};
    if (j.is_discarded() || !j.is_object()) {
        r.fail("/", "not a JSON object");
        return nullptr;
    }
    // A misspelt key is refused instead of being silently dropped. Any new key must be listed here
    // before the code below can read it.
    static const char* known[] = {"name",      "positions", "normals",   "uvs",         "colors",      "indices",
                                  "subMeshes", "boneNames", "bindPoses", "boneIndices", "boneWeights", "blendShapes"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
            r.fail(it.key(), "unknown key");
            return nullptr;
        }
    auto d = std::make_shared<MeshData>();
    Mesh& m = d->mesh;
    if (j.contains("name") && j["name"].is_string()) m.name = j["name"].get<std::string>();
    // Bone indices go through the same float reader as the other lists and become unsigned only
    // after their range check.
    std::vector<glm::vec4> boneIdx;
    if (!r.vectors<3>(j, "positions", m.positions) || !r.vectors<3>(j, "normals", m.normals) ||
        !r.vectors<2>(j, "uvs", m.uvs) || !r.vectors<4>(j, "colors", m.colors) ||
        !r.vectors<4>(j, "boneWeights", m.boneWeights) || !r.vectors<4>(j, "boneIndices", boneIdx))
        return nullptr;
    const size_t n = m.positions.size();
    if (n == 0) {
        r.fail("positions", "a mesh needs at least one triangle");
        return nullptr;
    }
    if (!r.sameCount(m.normals.size(), n, "normals") || !r.sameCount(m.uvs.size(), n, "uvs") ||
        !r.sameCount(m.colors.size(), n, "colors") || !r.sameCount(m.boneWeights.size(), n, "boneWeights") ||
        !r.sameCount(boneIdx.size(), n, "boneIndices"))
        return nullptr;
    // Both lists are now either empty or of full length, so comparing emptiness is enough to catch
    // one without the other.
    if (m.boneWeights.empty() != boneIdx.empty()) {
        r.fail("boneWeights", "bone weights and bone indices come together");
        return nullptr;
    }
    if (j.contains("indices")) {
        const json& a = j["indices"];
        if (!a.is_array() || a.size() % 3 != 0) {
            r.fail("indices", "expected a list of whole triangles (a multiple of 3)");
            return nullptr;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            // Negative and fractional numbers fail the unsigned test. The comparison is made in 64
            // bits, before narrowing, so a huge value cannot wrap round to a valid index.
            if (!a[i].is_number_unsigned() || a[i].get<uint64_t>() >= n) {
                r.fail("indices/" + std::to_string(i), "expected a position index below " + std::to_string(n));
                return nullptr;
            }
            m.indices.push_back(static_cast<uint32_t>(a[i].get<uint64_t>()));
        }
    } else {
        if (n % 3 != 0) {
            r.fail("positions", "without \"indices\" the positions must be whole triangles");
            return nullptr;
        }
        for (uint32_t i = 0; i < n; ++i) m.indices.push_back(i);
    }
    if (j.contains("subMeshes")) {
        std::vector<glm::vec2> pieces;
        if (!r.vectors<2>(j, "subMeshes", pieces)) return nullptr;
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Negative numbers are raised to 0 and fractions cut off, so [-3, 6] is read as {0,
            // 6}.
            const auto first = static_cast<uint32_t>(std::max(pieces[i].x, 0.0f));
            const auto count = static_cast<uint32_t>(std::max(pieces[i].y, 0.0f));
            // With 36 indices, [30, 6] passes and [30, 9] fails because it would end at 39.
            if (first % 3 != 0 || count % 3 != 0 || first + count > m.indices.size()) {
                r.fail("subMeshes/" + std::to_string(i), "expected whole triangles inside the index list");
                return nullptr;
            }
            m.subMeshes.push_back({first, count});
        }
    }
    if (j.contains("boneNames")) {
        const json& a = j["boneNames"];
        if (!a.is_array()) {
            r.fail("boneNames", "expected a list of names");
            return nullptr;
        }
        // An entry that is not a string becomes an empty name instead of being skipped, so the
        // bones after it keep their index.
        for (const json& b : a) d->boneNames.push_back(b.is_string() ? b.get<std::string>() : std::string());
    }
    if (j.contains("bindPoses")) {
        const json& a = j["bindPoses"];
        if (!a.is_array()) {
            r.fail("bindPoses", "expected a list of 4x4 matrices");
            return nullptr;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i].is_array() || a[i].size() != 16) {
                r.fail("bindPoses/" + std::to_string(i), "expected 16 numbers");
                return nullptr;
            }
            glm::mat4 mat(1.0f);
            // glm addresses a matrix by column, then row: number 13 lands in column 3, row 1, the
            // y of the translation. An entry that is not a number is read as 0.
            for (int c = 0; c < 16; ++c)
                mat[c / 4][c % 4] =
                    a[i][static_cast<size_t>(c)].is_number() ? a[i][static_cast<size_t>(c)].get<float>() : 0.0f;
            d->bindPoses.push_back(mat);
        }
    }
    // Either list may be absent, so the longer one sets the bone count. Zero means that the file
    // lists no bones, and the upper limit is then not checked.
    const size_t bones = std::max(d->boneNames.size(), d->bindPoses.size());
    for (size_t i = 0; i < boneIdx.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // With two bones listed, index 2 is refused at weight 0.5 but accepted at weight 0,
            // since skinning skips zero weights. Negative indices are refused at any weight
            // because they have no unsigned form.
            if (boneIdx[i][k] < 0 ||
                (bones > 0 && m.boneWeights[i][k] > 0 && boneIdx[i][k] >= static_cast<float>(bones))) {
                r.fail("boneIndices/" + std::to_string(i),
                       "names a bone past the " + std::to_string(bones) + " listed");
                return nullptr;
            }
        }
        m.boneIndices.push_back(glm::uvec4(boneIdx[i]));
    }
    if (j.contains("blendShapes")) {
        const json& a = j["blendShapes"];
        if (!a.is_array()) {
            r.fail("blendShapes", "expected a list");
            return nullptr;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string p = "blendShapes/" + std::to_string(i);
            if (!a[i].is_object()) {
                r.fail(p, "expected {\"name\", \"deltaPositions\", \"deltaNormals\"}");
                return nullptr;
            }
            BlendShape s;
            if (a[i].contains("name") && a[i]["name"].is_string()) s.name = a[i]["name"].get<std::string>();
            Reader sub{label, error};
            if (!sub.vectors<3>(a[i], "deltaPositions", s.deltaPositions) ||
                !sub.vectors<3>(a[i], "deltaNormals", s.deltaNormals))
                return nullptr;
            // Unlike the normal offsets, these are required: a missing list has size 0, which can
            // never equal the position count here.
            if (s.deltaPositions.size() != n) {
                r.fail(p + "/deltaPositions", "expected one offset per position (" + std::to_string(n) + ")");
                return nullptr;
            }
            if (!r.sameCount(s.deltaNormals.size(), n, p + "/deltaNormals")) return nullptr;
            m.blendShapes.push_back(std::move(s));
        }
    }
    // Done last because it needs the finished index list. Normals given in the file are kept as
    // they are.
    if (m.normals.empty()) recomputeNormals(m);
    return d;
}

// Drops only the caches' own references. Meshes still held elsewhere stay alive, but the next
// request for the same description builds a separate copy.
void MeshLibrary::clear() {
    shapes().clear();
    compounds().clear();
    files().clear();
}

}  // namespace puff
