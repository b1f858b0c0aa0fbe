// Drives an enemy's animator: the walk bool, the attack trigger (with the attack variant in
// the float "AtackType") and the win trigger.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace puff {
class Animator;
}

class EnemyAnimationController final : public puff::Behaviour {
    PUFF_TYPE(EnemyAnimationController)
public:
    // Selects the attack clip.
    int CurentAtackType = 0;
    std::string MoveBool = "Move";
    std::string AtackTriger = "Atack";
    std::string WinTriger = "Win";
    puff::Ref<puff::Animator> anim;

    void SetMove();
    void SetAtack();
    void SetWin();

    static void describe(puff::Schema<EnemyAnimationController>& s);
};
