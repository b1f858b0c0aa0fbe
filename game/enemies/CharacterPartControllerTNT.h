// A body part of an enemy that carries explosives: hits land after 0.1 s instead of one
// second, and every burst plays the explosion text.
#pragma once
#include "game/enemies/CharacterPartController.h"

class CharacterPartControllerTNT final : public CharacterPartController {
    PUFF_TYPE(CharacterPartControllerTNT)
public:
    puff::Routine DelayDayDamage(float damage) override;
    void PrepareForDead() override;

    static void describe(puff::Schema<CharacterPartControllerTNT>&) {}
};
