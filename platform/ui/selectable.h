// What buttons, toggles and scroll bars share: the interactable switch with its greyed look,
// the pressed look (a darker tint and an optional scale while the pointer holds it) and the
// graphic that shows them.
#pragma once
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_types.h"

namespace puff {

class Selectable : public Component, public UiPressHandler {
    PUFF_TYPE(Selectable)
public:
    static void describe(Schema<Selectable>& s);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isPressed() const { return pressed_; }
    // Interactable, enabled and active: it reacts to the pointer.
    bool canBeUsed() const { return interactable_ && isActiveAndEnabled(); }

    Ref<Graphic> targetGraphic;  // shows the looks; empty: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1;  // drawn scale of the element and its children while pressed

    Graphic* lookGraphic() const;
    // The scale it is drawn at now.
    float visualScale() const { return pressed_ && canBeUsed() ? pressedScale : 1.0f; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void refreshLook();

    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace puff
