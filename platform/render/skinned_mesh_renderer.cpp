/*
 * Poses a mesh on the CPU from bone transforms and blend-shape weights, and redoes the work only
 * when one of them has changed. Setup is lazy: prepare() loads the mesh, finds the bones and lets
 * bind() record their rest placement, making a private copy of the mesh if weights or a swell
 * shape must be added. After that currentMesh() calls refresh(), which compares the pose with the
 * last one and either deforms into deformed_ or falls back to the undeformed base. Drawing, baking
 * and vertex queries all go through currentMesh(), so they see the same pose.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/core/log.h"
#include "platform/core/value_type.h"
#include "platform/render/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace puff {

PUFF_DEFINE(SkinnedMeshRenderer, Renderer)

void SkinnedMeshRenderer::describe(Schema<SkinnedMeshRenderer>& s) {
    s.field("mesh", &SkinnedMeshRenderer::mesh)
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("boneNames", &SkinnedMeshRenderer::boneNames)
        .field("rootBone", &SkinnedMeshRenderer::rootBone)
        .field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights)
        .field("swell", &SkinnedMeshRenderer::swell);
}

namespace {

// Depth first, starting with the given object itself; among objects of the same name the first one
// met wins.
SceneObject* findByName(Transform& under, const std::string& name) {
    if (under.object().name == name) return &under.object();
    for (Transform* c : under.children())
        if (SceneObject* o = findByName(*c, name)) return o;
    return nullptr;
}

// Lists of different length count as different. The tolerance grows with the value: an entry of 0
// may drift by 0.00001, an entry of 100 by about 0.001.
bool nearlyEqual(const std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                const float x = a[i][c][r], y = b[i][c][r];
                // Moving the whole figure changes these only by rounding.
                if (std::abs(x - y) > 1e-5f * (1.0f + std::abs(x))) return false;
            }
    return true;
}

// A weight list may be shorter than the mesh's shape list; the missing entries count as 0.
float weightAt(const std::vector<float>& w, size_t i) { return i < w.size() ? w[i] : 0.0f; }

float segmentDistance(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 e = b - a;
    const float len2 = glm::dot(e, e);
    // Clamping t keeps the closest point between the ends. A segment of almost no length is
    // treated as the point a, which avoids a division by zero.
    const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + e * t));
}

}  // namespace

// Negative indices are ignored, and an index past the end grows the list with zeros. Nothing is
// deformed here; the next refresh() notices the difference.
void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= blendShapeWeights.size())
        blendShapeWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
    blendShapeWeights[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::blendShapeWeight(int index) const {
    return index < 0 ? 0.0f : weightAt(blendShapeWeights, static_cast<size_t>(index));
}

// Const only on the surface: the first call may load the mesh and bind the bones, so it fixes the
// rest pose if nothing has done so before.
int SkinnedMeshRenderer::blendShapeCount() const {
    const_cast<SkinnedMeshRenderer*>(this)->prepare();
    return base_ ? static_cast<int>(base_->blendShapes.size()) : 0;
}

MeshDataRef SkinnedMeshRenderer::sharedMesh() const {
    const_cast<SkinnedMeshRenderer*>(this)->prepare();
    return data_;
}

// Clearing prepared_ makes the next use bind again, with data_ already set so that no load by name
// happens. A null mesh is marked as prepared instead, otherwise prepare() would bring back the
// mesh named in `mesh`.
void SkinnedMeshRenderer::setSharedMesh(MeshDataRef m) {
    data_ = std::move(m);
    prepared_ = false;
    if (!data_) {
        prepared_ = true;
        base_ = nullptr;
    }
}

void SkinnedMeshRenderer::prepare() {
    if (prepared_) return;
    // Nothing named yet (a renderer being set up from code): try again on next use.
    if (!data_ && mesh.empty()) return;
    // Set before loading, so a mesh that cannot be loaded is reported once and not tried again on
    // each call.
    prepared_ = true;
    deformedValid_ = false;
    ownBase_.reset();
    base_ = nullptr;
    if (!data_) {
        std::string error;
        data_ = MeshLibrary::get(mesh, error);
        if (!data_) {
            log::warn("skinned mesh renderer on \"" + object().name + "\": " + error);
            return;
        }
    }
    // Bones: references, else names under the root bone, else the mesh file's names.
    boneRefs_.clear();
    const std::vector<std::string>& names = !boneNames.empty() ? boneNames : data_->boneNames;
    if (!bones.empty()) {
        boneRefs_ = bones;
    } else if (!names.empty()) {
        Transform& under = rootBone ? rootBone->transform() : transform().root();
        for (const std::string& n : names) {
            SceneObject* b = findByName(under, n);
            if (!b) log::warn("skinned mesh renderer on \"" + object().name + "\": no bone named \"" + n + "\"");
            // A bone that was not found still takes its place as a null entry, because vertex bone
            // indices and bind poses refer to bones by position in this list.
            boneRefs_.emplace_back(b);
        }
    }
    const Mesh& src = data_->mesh;
    const bool autoWeights = !boneRefs_.empty() && src.boneWeights.empty();
    const bool addSwell = swell > 0 && mesh.asset.empty() && src.blendShapes.empty();
    if (autoWeights || addSwell) {
        // The source mesh is shared with other users, so weights and swell shapes are added to a
        // copy.
        ownBase_ = std::make_shared<Mesh>(src);
        if (addSwell) addSwellShape(*ownBase_, swell);
    }
    base_ = ownBase_ ? ownBase_.get() : &src;
    bind();
}

void SkinnedMeshRenderer::bind() {
    bindPoses_.assign(boneRefs_.size(), glm::mat4(1.0f));
    const glm::mat4 self = transform().localToWorld();
    // Bind poses from the mesh data are used only if there is one for each bone. Otherwise the
    // current placement becomes the rest pose, so the bones must not have been moved yet.
    const bool fromFile = data_->bindPoses.size() == boneRefs_.size();
    for (size_t i = 0; i < boneRefs_.size(); ++i) {
        if (fromFile) bindPoses_[i] = data_->bindPoses[i];
        else if (SceneObject* b = boneRefs_[i].get())
            bindPoses_[i] = glm::inverse(b->transform().localToWorld()) * self;
    }
    // From here on weights are generated, which needs a private mesh without weights and at least
    // one bone.
    if (!ownBase_ || !ownBase_->boneWeights.empty() || boneRefs_.empty()) return;

    // Each bone is the segment to its child bone (a last bone continues its parent's line);
    // a vertex follows the bones nearest to it, blended over a quarter of the mesh's size, so
    // parts far from a joint move rigidly with their own bone.
    Mesh& m = *ownBase_;
    const size_t n = boneRefs_.size();
    std::vector<glm::vec3> start(n), end(n);
    std::vector<int> parentBone(n, -1);
    // The inverse bind pose takes bone space to mesh space, so its last column is the bone's
    // origin among the mesh's own vertices.
    for (size_t i = 0; i < n; ++i) start[i] = end[i] = glm::vec3(glm::inverse(bindPoses_[i])[3]);
    for (size_t i = 0; i < n; ++i) {
        SceneObject* b = boneRefs_[i].get();
        if (!b) continue;
        for (size_t k = 0; k < n; ++k) {
            SceneObject* c = boneRefs_[k].get();
            if (!c || k == i) continue;
            // The comparison with start lets the first child found set the end; later children of
            // a branching bone leave it alone.
            if (c->transform().parent() == &b->transform() && end[i] == start[i]) end[i] = start[k];
            if (b->transform().parent() == &c->transform()) parentBone[i] = static_cast<int>(k);
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (end[i] == start[i] && parentBone[i] >= 0)
            end[i] = start[i] + (start[i] - start[static_cast<size_t>(parentBone[i])]);
    // For a cube of side 1 the diagonal is 1.732, times 0.577 about 1, so the blend width is 0.25.
    // The lower limit keeps the division below valid for a flat or tiny mesh.
    const float width = std::max(0.25f * glm::length(m.bounds().size()) * 0.577f, 1e-3f);
    m.boneIndices.assign(m.positions.size(), glm::uvec4(0));
    m.boneWeights.assign(m.positions.size(), glm::vec4(0.0f));
    std::vector<float> d(n);
    for (size_t v = 0; v < m.positions.size(); ++v) {
        float nearest = 1e30f;
        for (size_t i = 0; i < n; ++i) {
            d[i] = boneRefs_[i] ? segmentDistance(m.positions[v], start[i], end[i]) : 1e30f;
            nearest = std::min(nearest, d[i]);
        }
        if (nearest >= 1e30f) continue;
        // The four strongest influences.
        glm::uvec4 idx(0);
        glm::vec4 w(0.0f);
        for (size_t i = 0; i < n; ++i) {
            // Influence falls off with the extra distance beyond the nearest bone. With width 0.4
            // and bones at 0.1 and 0.3, x is 1 and 0.5, squared 1 and 0.25, which normalises to
            // weights of 0.8 and 0.2.
            const float x = 1.0f - (d[i] - nearest) / width;
            if (x <= 0.0f) continue;
            const float wi = x * x;
            // Find the weakest of the four slots and replace it only if this bone is stronger.
            int slot = 0;
            for (int k = 1; k < 4; ++k)
                if (w[k] < w[slot]) slot = k;
            if (wi > w[slot]) {
                w[slot] = wi;
                idx[slot] = static_cast<unsigned>(i);
            }
        }
        const float sum = w.x + w.y + w.z + w.w;
        m.boneIndices[v] = idx;
        m.boneWeights[v] = sum > 0.0f ? w / sum : glm::vec4(0.0f);
    }
}

// Read from right to left: rest mesh to bone space, bone to the world as it stands now, world back
// to the renderer. A move shared by renderer and bones cancels out, and a bone still in its rest
// placement gives the identity.
void SkinnedMeshRenderer::skinMatrices(std::vector<glm::mat4>& out) const {
    out.assign(boneRefs_.size(), glm::mat4(1.0f));
    const glm::mat4 toLocal = transform().worldToLocal();
    for (size_t i = 0; i < boneRefs_.size(); ++i)
        if (SceneObject* b = boneRefs_[i].get()) out[i] = toLocal * b->transform().localToWorld() * bindPoses_[i];
        else if (i < lastSkin_.size()) out[i] = lastSkin_[i];  // a bone gone keeps its last pose
}

// Returns true only when new vertices were computed. Going back to the rest pose returns false,
// although currentMesh() then switches to the base mesh.
bool SkinnedMeshRenderer::refresh() {
    prepare();
    if (!base_) return false;
    std::vector<glm::mat4> skin;
    if (!boneRefs_.empty() && !base_->boneWeights.empty()) skinMatrices(skin);
    const size_t shapes = base_->blendShapes.size();
    // Without a valid earlier result the weights count as changed, so the first call after
    // prepare() always settles what to draw.
    bool weightsChanged = !deformedValid_;
    bool anyWeight = false;
    for (size_t i = 0; i < shapes; ++i) {
        const float w = weightAt(blendShapeWeights, i);
        if (w != weightAt(lastWeights_, i)) weightsChanged = true;
        if (w != 0.0f) anyWeight = true;
    }
    const bool skinChanged = !nearlyEqual(skin, lastSkin_);
    if (!weightsChanged && !skinChanged) return false;
    lastSkin_ = skin;
    // Only weights that have a shape are remembered; surplus entries in the public list never
    // cause a deformation.
    lastWeights_.assign(blendShapeWeights.begin(),
                        blendShapeWeights.begin() + static_cast<long>(std::min(shapes, blendShapeWeights.size())));
    deformedValid_ = true;
    const bool rest =
        std::all_of(skin.begin(), skin.end(), [](const glm::mat4& m) { return nearlyEqual({m}, {glm::mat4(1.0f)}); });
    // All matrices are near identity and all weights are zero, so the base mesh already shows this
    // pose.
    if (rest && !anyWeight) {
        drawBase_ = true;
        return false;
    }
    drawBase_ = false;
    deform(*base_, skin, blendShapeWeights, deformed_);
    deformed_.dynamic = true;
    ++deformCount_;
    return true;
}

// The pointer is to the base mesh or to deformed_, both owned or held by this renderer. A later
// pose change rewrites deformed_ in place, so use bakeMesh() for a copy that must last.
const Mesh* SkinnedMeshRenderer::currentMesh() {
    refresh();
    if (!base_) return nullptr;
    return drawBase_ ? base_ : &deformed_;
}

void SkinnedMeshRenderer::bakeMesh(Mesh& out) {
    const Mesh* m = currentMesh();
    if (!m) {
        out = Mesh{};
        out.markChanged();
        return;
    }
    // A plain copy of the pose: no bones, no blend shapes, its own GPU copy.
    deform(*m, {}, {}, out);
    out.name = m->name;
}

void SkinnedMeshRenderer::worldVertices(std::vector<Vec3>& out, size_t maxPoints) {
    out.clear();
    const Mesh* m = currentMesh();
    if (!m || m->positions.empty() || maxPoints == 0) return;
    const glm::mat4& world = transform().localToWorld();
    // The step is rounded up to stay within the limit: 1000 vertices with maxPoints 512 give step
    // 2 and 500 points.
    const size_t step = std::max<size_t>(1, (m->positions.size() + maxPoints - 1) / maxPoints);
    for (size_t i = 0; i < m->positions.size(); i += step)
        out.push_back(Vec3(world * glm::vec4(m->positions[i], 1.0f)));
}

void SkinnedMeshRenderer::collect(std::vector<DrawItem>& out) {
    if (const Mesh* m = currentMesh()) addPieces(*m, transform().localToWorld(), out);
}

// These are the bounds of the undeformed base; bones and weights do not alter them.
MeshBounds SkinnedMeshRenderer::localBounds() const {
    const_cast<SkinnedMeshRenderer*>(this)->prepare();
    return base_ ? base_->bounds() : MeshBounds{};
}

void SkinnedMeshRenderer::onCopied(const Component& source) {
    Renderer::onCopied(source);
    // A mesh set from code goes with the copy; bones are bound again on the copy's own tree.
    const auto& src = static_cast<const SkinnedMeshRenderer&>(source);
    // Only a mesh without a source name needs handing over; a named one is loaded by the copy's
    // own prepare().
    if (src.prepared_ && src.data_ && src.mesh.empty()) {
        data_ = src.data_;
        prepared_ = false;
    }
}

void SkinnedMeshRenderer::onCreate() {
    // Bind while the bones still stand in their authored rest pose.
    prepare();
}

}  // namespace puff
