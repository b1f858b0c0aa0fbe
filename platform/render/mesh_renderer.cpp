/*
 * Turns an authored mesh source, or a mesh set from code, into draw pieces and bounds. Everything
 * that needs the mesh goes through resolve first, which loads it on first demand and keeps it.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/log.h"
#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(MeshRenderer, Renderer)

void MeshRenderer::describe(Schema<MeshRenderer>& s) { s.field("mesh", &MeshRenderer::mesh); }

void MeshRenderer::resolve() const {
    if (resolved_ || mesh.empty()) return;
    // Set before the load, so a source that fails is tried and logged once instead of on every
    // draw.
    resolved_ = true;
    std::string error;
    MeshDataRef d = MeshLibrary::get(mesh, error);
    if (!d) {
        log::warn("mesh renderer on \"" + object().name + "\": " + error);
        return;
    }
    // Shares the library's mesh: the aliasing pointer keeps the whole entry alive.
    mesh_ = std::shared_ptr<const Mesh>(d, &d->mesh);
}

std::shared_ptr<const Mesh> MeshRenderer::currentMesh() const {
    resolve();
    return mesh_;
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> m) {
    resolved_ = true;
    mesh_ = std::move(m);
}

void MeshRenderer::collect(std::vector<DrawItem>& out) {
    resolve();
    if (mesh_) addPieces(*mesh_, transform().localToWorld(), out);
}

MeshBounds MeshRenderer::localBounds() const {
    resolve();
    return mesh_ ? mesh_->bounds() : MeshBounds{};
}

void MeshRenderer::onCopied(const Component& source) {
    Renderer::onCopied(source);
    const auto& src = static_cast<const MeshRenderer&>(source);
    // A source not yet resolved is left alone; a mesh set to null counts as resolved and carries
    // over.
    if (src.resolved_) setMesh(src.mesh_);
}

}  // namespace puff
