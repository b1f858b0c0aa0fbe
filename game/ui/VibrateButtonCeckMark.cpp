/*
 * Keeps a check mark in step with the stored vibration setting. No copy is held here: a click
 * writes the flipped value, and Refresh reads it back to show or hide the mark.
 */
#include "game/ui/VibrateButtonCeckMark.h"

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(VibrateButtonCeckMark, puff::Behaviour)

void VibrateButtonCeckMark::describe(puff::Schema<VibrateButtonCeckMark>& s) {
    s.field("CeckMark", &VibrateButtonCeckMark::CeckMark)
        .op("Refresh", &VibrateButtonCeckMark::Refresh)
        .op("Click", &VibrateButtonCeckMark::Click);
}

void VibrateButtonCeckMark::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<VibrateButtonCeckMark>(this)] {
            if (self) self->Click();
        });
    // Runs even when the object has no Button, so the mark is right without a click.
    Refresh();
}

void VibrateButtonCeckMark::Refresh() {
    if (CeckMark) CeckMark->setActive(GamePrefs::GetVibrate());
}

void VibrateButtonCeckMark::Click() {
    GamePrefs::SetVibrate(!GamePrefs::GetVibrate());
    Refresh();
}
