/*
 * Wires the Button on the same object to an operation that destroys the authored panel, which
 * authored events can also call directly.
 */
#include "game/ui/SettingCloseButton.h"

#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(SettingCloseButton, puff::Behaviour)

void SettingCloseButton::describe(puff::Schema<SettingCloseButton>& s) {
    s.field("UI", &SettingCloseButton::UI).op("ClickButton", &SettingCloseButton::ClickButton);
}

void SettingCloseButton::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<SettingCloseButton>(this)] {
            if (self) self->ClickButton();
        });
}

void SettingCloseButton::ClickButton() {
    // An empty reference or a panel without a scene makes the click do nothing.
    if (puff::SceneObject* panel = UI.get(); panel && panel->scene()) panel->scene()->destroy(*panel);
}
