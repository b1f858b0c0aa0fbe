// Base of everything that draws meshes in the scene (mesh renderers, skinned mesh
// renderers): the material slots, one per mesh piece, and the enabled switch that hides it.
//
// Slots are authored either flat (color, texture, shading, useGlobalColor, material: the
// first slot) or as a `materials` list (every slot). sharedMaterials() are the materials as
// resolved, shared with whoever else names them; materials() swaps each shared slot for a
// copy of this renderer's own on first use, so a change through it touches nobody else.
#pragma once
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh.h"
#include "platform/render/render_frame.h"

#include <vector>

namespace puff {

class Renderer : public Component {
    PUFF_TYPE(Renderer)
public:
    static void describe(Schema<Renderer>& s);

    // Authored slot 0 (used when `materialList` is empty).
    std::string material;  // a shared material by name
    Color color{1, 1, 1, 1};
    std::string texture;
    std::string shading = "soft";
    bool useGlobalColor = false;
    // Authored slots, overriding the fields above when not empty.
    std::vector<MaterialDesc> materialList;

    const std::vector<MaterialRef>& sharedMaterials() const;
    void setSharedMaterials(std::vector<MaterialRef> materials);
    MaterialRef sharedMaterial() const;
    // Replaces slot 0 (adds it when there is none); the other slots stay.
    void setSharedMaterial(MaterialRef material);
    // This renderer's own copies (made once; the same copies on every later call).
    const std::vector<MaterialRef>& materials();
    MaterialRef materialInstance();

    // The pieces to draw this frame (world matrices), nothing when there is no mesh.
    virtual void collect(std::vector<DrawItem>& out) = 0;
    virtual MeshBounds localBounds() const = 0;

    // Every renderer active and enabled, in the order they were enabled.
    static const std::vector<Renderer*>& enabledRenderers();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onCopied(const Component& source) override;
    // One draw item per mesh piece, each with its slot (the last slot repeats).
    void addPieces(const Mesh& mesh, const glm::mat4& model, std::vector<DrawItem>& out) const;

private:
    void buildSlots() const;
    mutable std::vector<MaterialRef> slots_;
    mutable bool built_ = false;
    std::vector<bool> own_;  // slot already this renderer's copy
};

}  // namespace puff
