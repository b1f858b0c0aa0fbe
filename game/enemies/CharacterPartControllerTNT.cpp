/*
 * Changes the base part's timing and burst feedback; CurentHp is lowered without a check here, so
 * noticing zero stays with the base class.
 */
#include "game/enemies/CharacterPartControllerTNT.h"

#include "game/enemies/FeedbackText.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(CharacterPartControllerTNT, CharacterPartController)

puff::Routine CharacterPartControllerTNT::DelayDayDamage(float damage) {
    co_await puff::seconds(0.1f);
    CurentHp -= damage;
}

void CharacterPartControllerTNT::PrepareForDead() {
    if (FeedbackText::Instance) FeedbackText::Instance->PlayTntEnemy();
}
