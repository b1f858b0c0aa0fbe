// A level object that changes its look when a syringe hits it: the first material of its
// renderer becomes `newMaterial`, the other slots stay.
#pragma once
#include "platform/core/object.h"
#include "platform/render/material_library.h"

namespace puff {
class MeshRenderer;
}
class BulletDamageEvent;

class MaterialButtonSetter final : public puff::Behaviour {
    PUFF_TYPE(MaterialButtonSetter)
public:
    puff::MaterialDesc newMaterial;            // authored
    puff::Ref<puff::MeshRenderer> mesh;        // authored; else the one on this object
    puff::Ref<BulletDamageEvent> EventSenter;  // authored; else the one on this object

    void Set();

    static void describe(puff::Schema<MaterialButtonSetter>& s);

protected:
    void onStart() override;
};
