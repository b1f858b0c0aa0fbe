// Leaves a frozen copy of a mesh piece behind when its part dies: a copy of RefObject placed
// and sized like RefPointAndScale, showing the piece's pose and swelling of that moment.
#pragma once
#include "platform/core/object.h"
#include "platform/core/template.h"

namespace puff {
class SkinnedMeshRenderer;
}

class EnemyDeadShapeCreator final : public puff::Behaviour {
    PUFF_TYPE(EnemyDeadShapeCreator)
public:
    // Taken from this object whenever the behaviour is enabled, if unset.
    puff::Ref<puff::SkinnedMeshRenderer> Renderer;
    // Where the copy goes and how large it is; this object when unset.
    puff::Ref<puff::SceneObject> RefPointAndScale;
    // A template whose root carries a mesh renderer.
    puff::TemplateRef RefObject;

    // Once: later calls do nothing.
    void Dead();
    void TestCreate() {}
    // The copy made by Dead, if it still exists.
    puff::SceneObject* Created() const { return created_.get(); }

    static void describe(puff::Schema<EnemyDeadShapeCreator>& s);

protected:
    void onEnable() override;

private:
    bool alive_ = true;
    puff::Ref<puff::SceneObject> created_;
};
