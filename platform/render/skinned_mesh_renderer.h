// A mesh bent by bones and blend shapes on the CPU: an enemy's body, a swelling sack.
// Bones are scene objects (authored as references, or by name under `rootBone`); their rest
// placement is the one they have when the renderer first binds, unless the mesh file brings
// bind poses. Blend-shape weights are percentages and are never clamped: 300 pushes a shape
// three times as far. The mesh is deformed again only when a weight or a bone moved relative
// to the renderer, so a figure carried along as a whole costs nothing.
//
// Generated shapes can be skinned too: with bones and no bone weights in the mesh, each
// vertex follows its two nearest bones; `swell` adds an inflating shape at index 0.
#pragma once
#include "platform/anim/animated_property.h"
#include "platform/render/mesh_library.h"
#include "platform/render/renderer.h"

#include <memory>
#include <vector>

namespace puff {

class SkinnedMeshRenderer final : public Renderer, public BlendShapeTarget {
    PUFF_TYPE(SkinnedMeshRenderer)
public:
    static void describe(Schema<SkinnedMeshRenderer>& s);

    MeshSource mesh;
    std::vector<Ref<SceneObject>> bones;
    // Bone objects by name, searched under rootBone (else under the top of this hierarchy);
    // used when `bones` is empty. A mesh file's own bone names are the last resort.
    std::vector<std::string> boneNames;
    Ref<SceneObject> rootBone;
    // Current weights by blend-shape index (authored starting values).
    std::vector<float> blendShapeWeights;
    // Generated shapes only: a blend shape at index 0 that pushes the surface this far out
    // at weight 100 (0: none).
    float swell = 0;

    void setBlendShapeWeight(int index, float weight) override;
    float blendShapeWeight(int index) const override;
    int blendShapeCount() const;

    // The current pose (skinned and blend-shaped) as a plain static mesh.
    void bakeMesh(Mesh& out);
    // The mesh drawn now, deformed first if anything moved.
    const Mesh* currentMesh();
    // Deforms if a weight or a bone moved since the last time; true when it did.
    bool refresh();
    long deformCount() const { return deformCount_; }

    MeshDataRef sharedMesh() const;
    // Replaces the mesh (bones are bound again on next use).
    void setSharedMesh(MeshDataRef mesh);
    int boneCount() const { return static_cast<int>(boneRefs_.size()); }

    // The current vertices in world space, at most `maxPoints` of them spread over the mesh.
    void worldVertices(std::vector<Vec3>& out, size_t maxPoints = 512);

    void collect(std::vector<DrawItem>& out) override;
    MeshBounds localBounds() const override;

protected:
    void onCreate() override;
    void onCopied(const Component& source) override;

private:
    void prepare();
    void bind();
    void skinMatrices(std::vector<glm::mat4>& out) const;

    MeshDataRef data_;               // as named by the source (shared)
    std::shared_ptr<Mesh> ownBase_;  // a copy with auto weights or a swell shape, when needed
    const Mesh* base_ = nullptr;
    bool prepared_ = false;
    std::vector<Ref<SceneObject>> boneRefs_;
    std::vector<glm::mat4> bindPoses_;
    std::vector<glm::mat4> lastSkin_;
    std::vector<float> lastWeights_;
    bool deformedValid_ = false;
    bool drawBase_ = true;  // nothing bends it: draw the shared base
    Mesh deformed_;
    long deformCount_ = 0;
};

}  // namespace puff
