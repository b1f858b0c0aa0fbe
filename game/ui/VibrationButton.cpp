/*
 * Swaps an image between two authored sprites to follow the stored vibration setting. Start and
 * click both go through Refresh, which reads the setting again and does not track it here.
 */
#include "game/ui/VibrationButton.h"

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

PUFF_DEFINE(VibrationButton, puff::Behaviour)

void VibrationButton::describe(puff::Schema<VibrationButton>& s) {
    s.field("img", &VibrationButton::img)
        .field("OnSprite", &VibrationButton::OnSprite)
        .field("OffSprtie", &VibrationButton::OffSprtie)
        .op("Refresh", &VibrationButton::Refresh)
        .op("Click", &VibrationButton::Click);
}

void VibrationButton::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<VibrationButton>(this)] {
            if (self) self->Click();
        });
    Refresh();
}

// Only called at start, after a click or as an authored operation; a change made elsewhere does
// not reach the picture by itself.
void VibrationButton::Refresh() {
    if (img) img->setSprite(GamePrefs::GetVibrate() ? OnSprite : OffSprtie);
}

void VibrationButton::Click() {
    GamePrefs::SetVibrate(!GamePrefs::GetVibrate());
    Refresh();
}
