/*
 * Keeps the list of enabled renderers and turns authored material fields into slots that become
 * draw items. Slots are resolved lazily on first use and then cached, so later edits to the
 * authored fields do not reach them. A parallel list of flags records which slots are private
 * copies, and replacing a slot has to clear its flag.
 */
#include "platform/render/renderer.h"

#include "platform/core/value_type.h"

#include <algorithm>

namespace puff {

PUFF_DEFINE(Renderer, Component)

namespace {
std::vector<Renderer*>& enabledList() {
    static std::vector<Renderer*> list;
    return list;
}
// Harmless when the renderer is not listed, so disable and destroy can both call it.
void forget(Renderer* r) {
    auto& l = enabledList();
    l.erase(std::remove(l.begin(), l.end(), r), l.end());
}
}  // namespace

void Renderer::describe(Schema<Renderer>& s) {
    s.field("material", &Renderer::material)
        .field("color", &Renderer::color)
        .field("texture", &Renderer::texture)
        .field("shading", &Renderer::shading)
        .field("useGlobalColor", &Renderer::useGlobalColor)
        .field("materials", &Renderer::materialList);
}

const std::vector<Renderer*>& Renderer::enabledRenderers() { return enabledList(); }

void Renderer::onEnable() {
    // Removing first keeps one entry per renderer and moves a re-enabled one to the end.
    forget(this);
    enabledList().push_back(this);
}
void Renderer::onDisable() { forget(this); }
void Renderer::onDestroy() { forget(this); }

void Renderer::buildSlots() const {
    if (built_) return;
    built_ = true;
    const std::string owner = "renderer on \"" + object().name + "\"";
    slots_.clear();
    if (materialList.empty()) {
        MaterialDesc d;
        d.material = material;
        d.color = color;
        d.texture = texture;
        d.shading = shading;
        d.useGlobalColor = useGlobalColor;
        slots_.push_back(MaterialLibrary::resolve(d, owner));
    } else {
        for (const MaterialDesc& d : materialList) slots_.push_back(MaterialLibrary::resolve(d, owner));
    }
}

const std::vector<MaterialRef>& Renderer::sharedMaterials() const {
    buildSlots();
    return slots_;
}

void Renderer::setSharedMaterials(std::vector<MaterialRef> materials) {
    // Marks the slots as built, so the authored fields cannot overwrite them on the next read.
    built_ = true;
    slots_ = std::move(materials);
    own_.assign(slots_.size(), false);
}

MaterialRef Renderer::sharedMaterial() const {
    const auto& s = sharedMaterials();
    return s.empty() ? nullptr : s.front();
}

void Renderer::setSharedMaterial(MaterialRef m) {
    buildSlots();
    if (slots_.empty()) slots_.push_back(std::move(m));
    else slots_[0] = std::move(m);
    // The flags stay empty until materials() or a bulk replacement sizes them. Clearing this one
    // makes materials() clone the new material.
    if (!own_.empty()) own_[0] = false;
}

const std::vector<MaterialRef>& Renderer::materials() {
    buildSlots();
    // Existing flags survive the resize; added slots start as shared. Null slots stay null.
    own_.resize(slots_.size(), false);
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (own_[i] || !slots_[i]) continue;
        slots_[i] = slots_[i]->clone();
        own_[i] = true;
    }
    return slots_;
}

MaterialRef Renderer::materialInstance() {
    const auto& m = materials();
    return m.empty() ? nullptr : m.front();
}

void Renderer::onCopied(const Component& source) {
    // A copy of a live renderer shows what the original shows now (a material set from code
    // included); its own copies stay the original's, so they are copied once more on demand.
    const auto& src = static_cast<const Renderer&>(source);
    if (!src.built_) return;
    built_ = true;
    slots_ = src.slots_;
    own_.assign(slots_.size(), false);
}

void Renderer::addPieces(const Mesh& mesh, const glm::mat4& model, std::vector<DrawItem>& out) const {
    const auto& slots = sharedMaterials();
    const size_t pieces = mesh.subMeshCount();
    for (size_t i = 0; i < pieces; ++i) {
        // With two slots and four pieces, the pieces use slots 0, 1, 1, 1. The item keeps raw
        // pointers, so mesh and material must outlive the draw.
        const Material* m = slots.empty() ? nullptr : slots[std::min(i, slots.size() - 1)].get();
        out.push_back({&mesh, mesh.subMeshes.empty() ? -1 : static_cast<int>(i), model, m});
    }
}

}  // namespace puff
