/*
 * Holds the interactable and pressed flags and shows them as a tint on one graphic. Pointer and
 * enable events and setInteractable change the flags, then refreshLook picks the colour.
 */
#include "platform/ui/selectable.h"

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(Selectable, Component)

void Selectable::describe(Schema<Selectable>& s) {
    s.field("interactable", &Selectable::interactable_)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("pressedScale", &Selectable::pressedScale)
        .op("SetInteractable", &Selectable::setInteractable);
}

Graphic* Selectable::lookGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return object().get<Graphic>();
}

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // Dropping the press here keeps the pressed look from returning when interaction is switched
    // on again.
    if (!on) pressed_ = false;
    refreshLook();
}

void Selectable::refreshLook() {
    Graphic* g = lookGraphic();
    if (!g) return;
    // Order decides: inactive gives plain white, and disabled wins over pressed.
    if (!isActiveAndEnabled()) g->setTint(Color(1, 1, 1, 1));
    else if (!interactable_) g->setTint(disabledColor);
    else if (pressed_) g->setTint(pressedColor);
    else g->setTint(normalColor);
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (!canBeUsed()) return;
    pressed_ = true;
    refreshLook();
}

void Selectable::onPointerUp(const PointerEvent&) {
    // No canBeUsed check, unlike the press, so a release clears the flag even on an unusable
    // element.
    pressed_ = false;
    refreshLook();
}

void Selectable::onEnable() { refreshLook(); }

void Selectable::onDisable() {
    pressed_ = false;
    Graphic* g = lookGraphic();
    if (g) g->setTint(Color(1, 1, 1, 1));
}

}  // namespace puff
