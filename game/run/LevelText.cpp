/*
 * Both labels are written when their behaviour starts, so a later change of the stored level does
 * not reach a label that is already showing.
 */
#include "game/run/LevelText.h"

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(LevelText, puff::Behaviour)
PUFF_DEFINE(NewLevelText, puff::Behaviour)

void LevelText::describe(puff::Schema<LevelText>& s) { s.field("Leveltxt", &LevelText::Leveltxt); }
void NewLevelText::describe(puff::Schema<NewLevelText>& s) { s.field("texts", &NewLevelText::texts); }

void LevelText::onStart() {
    if (!Leveltxt) Leveltxt = get<puff::Text>();
    if (Leveltxt) Leveltxt->setText(std::to_string(GamePrefs::GetCurrentLevel() + 1));
}

void NewLevelText::onStart() {
    // A stored 4 reads LEVEL 4 COMPLETED here, while the in-game label would show 5 for it.
    if (texts) texts->setText("LEVEL " + std::to_string(GamePrefs::GetCurrentLevel()) + " COMPLETED");
}
