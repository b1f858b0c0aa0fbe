/*
 * Waits for a damage event and then swaps one material of a renderer. The listener is added at
 * start, and Set can also be run by name through the schema.
 */
#include "game/shop/MaterialButtonSetter.h"

#include "game/shooting/BulletDamageEvent.h"
#include "platform/core/value_type.h"
#include "platform/render/mesh_renderer.h"

PUFF_DEFINE(MaterialButtonSetter, puff::Behaviour)

void MaterialButtonSetter::describe(puff::Schema<MaterialButtonSetter>& s) {
    s.field("newMaterial", &MaterialButtonSetter::newMaterial)
        .field("mesh", &MaterialButtonSetter::mesh)
        .field("EventSenter", &MaterialButtonSetter::EventSenter)
        .op("Set", &MaterialButtonSetter::Set);
}

void MaterialButtonSetter::onStart() {
    BulletDamageEvent* relay = EventSenter ? EventSenter.get() : get<BulletDamageEvent>();
    if (relay)
        relay->Ondamaged.add([self = puff::Ref<MaterialButtonSetter>(this)] {
            // The relay may outlive this object, so the reference is tested before use.
            if (self) self->Set();
        });
}

void MaterialButtonSetter::Set() {
    puff::MeshRenderer* r = mesh ? mesh.get() : get<puff::MeshRenderer>();
    if (!r) return;
    std::vector<puff::MaterialRef> list = r->sharedMaterials();
    puff::MaterialRef m = puff::MaterialLibrary::resolve(newMaterial, object().name);
    if (list.empty()) list.push_back(m);
    else list[0] = m;
    // The list edited above is a local copy; the renderer changes only when it is handed back
    // whole.
    r->setSharedMaterials(std::move(list));
}
