// How an enemy moves once it has lost legs or pelvis: it hops on one leg (animator float
// "MoveType" 1) and crawls without its pelvis ("MoveType" blended from 1 to 2, the ragdoll's
// pin weight halved).
#pragma once
#include "platform/core/object.h"

namespace puff {
class Animator;
}
class EnemyPartController;

class EnemyMovingAnimationController final : public puff::Behaviour {
    PUFF_TYPE(EnemyMovingAnimationController)
public:
    enum class CurentMoveType : int { Simple = 0, Jump = 1, Crowl = 2 };

    // Taken from this object at start when unset.
    puff::Ref<EnemyPartController> parts;
    puff::Ref<puff::Animator> anim;
    CurentMoveType MoveType = CurentMoveType::Simple;

    void Init();
    // The body has just lost a part.
    void Changed();
    void SetCrowl();
    void SetJump();
    puff::Routine GoCrowlValue();

    static void describe(puff::Schema<EnemyMovingAnimationController>& s);

protected:
    void onStart() override { Init(); }
};
