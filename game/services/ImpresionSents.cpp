/*
 * Impressions of rewarded offers and presses on unready ones are reported through the analytics
 * bridge, and nothing is sent when no bridge exists. SentOneTimePerLevel picks the moment of an
 * impression: on creation, or at each enabling. Presses arrive through a button listener added on
 * creation.
 */
#include "game/services/ImpresionSents.h"

#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(ImpresionSents, puff::Behaviour)
PUFF_DEFINE(AdNotReadyClicked, puff::Behaviour)

void ImpresionSents::describe(puff::Schema<ImpresionSents>& s) {
    s.field("Place", &ImpresionSents::Place)
        .field("LevelDiferences", &ImpresionSents::LevelDiferences)
        .field("SentOneTimePerLevel", &ImpresionSents::SentOneTimePerLevel)
        .op("Sent", &ImpresionSents::Sent);
}

void ImpresionSents::Sent() {
    // LevelDiferences shifts the number for offers shown after the store has advanced: with 5
    // stored, -1 gives 5 - 1 + 1 = 5, the level just won.
    if (ClickInvoke::Instance)
        ClickInvoke::Instance->RVImpresionEvent(Place, GamePrefs::GetCurrentLevel() + LevelDiferences + 1);
}

void AdNotReadyClicked::describe(puff::Schema<AdNotReadyClicked>& s) {
    s.field("Place", &AdNotReadyClicked::Place)
        .field("LevelDiferences", &AdNotReadyClicked::LevelDiferences)
        .op("Clicked", &AdNotReadyClicked::Clicked);
}

void AdNotReadyClicked::onCreate() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<AdNotReadyClicked>(this)] {
            if (self) self->Clicked();
        });
}

void AdNotReadyClicked::Clicked() {
    // The 0 reports that no advertisement was ready; the level is shifted in the same way as for
    // an impression.
    if (ClickInvoke::Instance)
        ClickInvoke::Instance->RVClickedEvent(Place, 0, GamePrefs::GetCurrentLevel() + LevelDiferences + 1);
}
