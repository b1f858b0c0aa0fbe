/*
 * Sends a pointer click and the Click operation through click(), which tests canBeUsed before it
 * plays the sound and raises onClick.
 */
#include "platform/ui/button.h"

#include "platform/audio/audio.h"
#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(Button, Selectable)

void Button::describe(Schema<Button>& s) { s.field("onClick", &Button::onClick).op("Click", &Button::click); }

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::click() {
    if (!canBeUsed()) return;
    playSound("button");
    onClick.raise();
}

}  // namespace puff
