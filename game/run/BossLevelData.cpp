/*
 * Dresses the in-game panel for a boss level, using the shared IsABoss flag that BossLevelData
 * copies from its level template.
 */
#include "game/run/BossLevelData.h"

#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/ui/image.h"

PUFF_DEFINE(BossLevelData, puff::Behaviour)
PUFF_DEFINE(BossUISetting, puff::Behaviour)

void BossLevelData::describe(puff::Schema<BossLevelData>& s) { s.field("IsBossLevel", &BossLevelData::IsBossLevel); }

void BossUISetting::describe(puff::Schema<BossUISetting>& s) {
    s.field("levelbar", &BossUISetting::levelbar)
        .field("BossSprite", &BossUISetting::BossSprite)
        .field("LevelBossText", &BossUISetting::LevelBossText)
        .op("SetText", &BossUISetting::SetText);
}

void BossUISetting::onStart() {
    // The flag is read once here, so the template must have set it before this panel starts.
    if (!BossLevelData::IsABoss) return;
    if (levelbar) levelbar->setSprite(BossSprite);
    invoke("SetText", 0.35f);
    // Both delays count from here: the banner appears after 0.35 and is destroyed after 5, leaving
    // it up for about 4.65 seconds.
    if (LevelBossText) scene()->destroy(*LevelBossText, 5);
}

void BossUISetting::SetText() {
    if (LevelBossText) LevelBossText->setActive(true);
}
