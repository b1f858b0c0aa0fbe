// Draws one mesh at its object's placement: a generated shape or a mesh file named in data,
// or a mesh handed in from code (a baked pose, say).
#pragma once
#include "platform/render/mesh_library.h"
#include "platform/render/renderer.h"

#include <memory>

namespace puff {

class MeshRenderer final : public Renderer {
    PUFF_TYPE(MeshRenderer)
public:
    static void describe(Schema<MeshRenderer>& s);

    MeshSource mesh;  // authored

    // The mesh drawn; null when the source names nothing usable (reported once).
    std::shared_ptr<const Mesh> currentMesh() const;
    // Replaces the authored source; null draws nothing.
    void setMesh(std::shared_ptr<const Mesh> mesh);

    void collect(std::vector<DrawItem>& out) override;
    MeshBounds localBounds() const override;

protected:
    void onCopied(const Component& source) override;

private:
    void resolve() const;
    mutable std::shared_ptr<const Mesh> mesh_;
    mutable bool resolved_ = false;
};

}  // namespace puff
