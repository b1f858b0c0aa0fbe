/*
 * Shows and removes tutorial hints, and tests whether the pointer is over the UI layer. Both hint
 * behaviours subscribe to GameManager's start signal in onStart and end in the same removal
 * helper, one with a hint it created from a template, the other with an object authored in the
 * level. The pointer test shares no state with them.
 */
#include "game/ui/SetTutorialEnemy.h"

#include <vector>

#include "game/run/GameManager.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

PUFF_DEFINE(SetTutorialEnemy, puff::Behaviour)
PUFF_DEFINE(SetTutorialSpecialObject, puff::Behaviour)

namespace {
// An empty reference, or an object without a scene, is left alone, so Unset may run when no hint
// was ever set. The name is traced before the destroy, while the object can still be read.
void removeHint(puff::Ref<puff::SceneObject>& hint) {
    puff::SceneObject* h = hint.get();
    if (!h || !h->scene()) return;
    PUFF_TRACE("hintHidden", {"hint", h->name});
    h->scene()->destroy(*h);
}
}  // namespace

void SetTutorialEnemy::describe(puff::Schema<SetTutorialEnemy>& s) {
    s.field("Hint", &SetTutorialEnemy::Hint)
        .field("Padding", &SetTutorialEnemy::Padding)
        .field("NeedToSet", &SetTutorialEnemy::NeedToSet)
        .op("Set", &SetTutorialEnemy::Set)
        .op("Unset", &SetTutorialEnemy::Unset);
}

void SetTutorialEnemy::onStart() {
    // Without a GameManager at this moment nothing is subscribed, and the hint stays until Unset
    // is called some other way.
    if (NeedToSet && GameManager::Instance)
        GameManager::Instance->OnGameStarted.add([self = puff::Ref<SetTutorialEnemy>(this)] {
            if (self) self->Unset();
        });
}

void SetTutorialEnemy::Set(puff::Object* transf) {
    puff::SceneObject* on = dynamic_cast<puff::SceneObject*>(transf);
    // A component stands for the object it sits on; an argument that is neither leaves `on` null,
    // and no hint is made.
    if (auto* c = dynamic_cast<puff::Component*>(transf)) on = &c->object();
    if (!on || !Hint) return;
    puff::SceneObject& h = object().scene()->instantiate(*Hint, &on->transform());
    // Set in local space, so Padding is an offset from the carrying object and not a point in the
    // level.
    h.transform().setLocalPosition(Padding);
    Created = &h;
    PUFF_TRACE("hintShown", {"hint", h.name});
}

void SetTutorialEnemy::Unset() { removeHint(Created); }

void SetTutorialSpecialObject::describe(puff::Schema<SetTutorialSpecialObject>& s) {
    s.field("Object", &SetTutorialSpecialObject::Object).op("Unset", &SetTutorialSpecialObject::Unset);
}

void SetTutorialSpecialObject::onStart() {
    if (GameManager::Instance)
        GameManager::Instance->OnGameStarted.add([self = puff::Ref<SetTutorialSpecialObject>(this)] {
            if (self) self->Unset();
        });
    // The object is already in the level, so it is reported as shown only if it and its parents
    // are active.
    if (Object && Object->activeInHierarchy()) PUFF_TRACE("hintShown", {"hint", Object->name});
}

void SetTutorialSpecialObject::Unset() { removeHint(Object); }

bool MouseOverUILayerObject::IsPointerOverUIObject() {
    puff::Input* in = puff::Input::instance();
    if (!in) return false;
    puff::Vec2 at = in->pointerPosition();
    // With several touches only the first one counts; it replaces the pointer position.
    if (auto touches = in->touches(); !touches.empty()) at = touches.front().position;
    std::vector<puff::UiHit> hits;
    puff::Ui::raycastAll(at, hits);
    // Hits on other layers are passed over, not taken as an answer: hits on layers 0 and then 5
    // still give true.
    for (const auto& h : hits)
        if (const puff::SceneObject* o = h.object.get(); o && o->layer == UiLayer) return true;
    return false;
}
