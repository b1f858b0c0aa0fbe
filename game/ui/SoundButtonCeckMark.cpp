/*
 * Keeps a check mark in step with the stored sound setting, which is the only state: both the
 * start and each click end in Refresh, which reads it back.
 */
#include "game/ui/SoundButtonCeckMark.h"

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(SoundButtonCeckMark, puff::Behaviour)

void SoundButtonCeckMark::describe(puff::Schema<SoundButtonCeckMark>& s) {
    s.field("CeckMark", &SoundButtonCeckMark::CeckMark)
        .op("Refresh", &SoundButtonCeckMark::Refresh)
        .op("Click", &SoundButtonCeckMark::Click);
}

void SoundButtonCeckMark::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<SoundButtonCeckMark>(this)] {
            if (self) self->Click();
        });
    // Brings the authored mark in line with the stored setting before any click.
    Refresh();
}

void SoundButtonCeckMark::Refresh() {
    if (CeckMark) CeckMark->setActive(GamePrefs::GetSound());
}

void SoundButtonCeckMark::Click() {
    GamePrefs::SetSound(!GamePrefs::GetSound());
    Refresh();
}
