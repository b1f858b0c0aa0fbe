/*
 * Keeps the check graphic's enabled state in step with the on/off value; setIsOn adds notification
 * on top of the silent setter.
 */
#include "platform/ui/toggle.h"

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(Toggle, Selectable)

void Toggle::describe(Schema<Toggle>& s) {
    s.field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::checkGraphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::setIsOn);
}

void Toggle::onEnable() {
    Selectable::onEnable();
    // The schema binds isOn to the member, not to a setter, so the graphic is matched here.
    showCheck();
}

void Toggle::showCheck() {
    if (Graphic* g = checkGraphic.get()) g->setEnabled(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showCheck();
}

void Toggle::setIsOn(bool on) {
    // Setting the current value again notifies nobody.
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    onValueChanged.raise();
    valueChanged.raise(on);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (canBeUsed()) setIsOn(!isOn_);
}

}  // namespace puff
