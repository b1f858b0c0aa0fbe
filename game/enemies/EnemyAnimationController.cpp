/*
 * Turns the enemy's move, attack and win calls into animator parameters, and does nothing while no
 * animator is set. The bool and trigger names are fields that can differ per enemy, while the
 * float's name is fixed in the code.
 */
#include "game/enemies/EnemyAnimationController.h"

#include "platform/anim/animator.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(EnemyAnimationController, puff::Behaviour)

void EnemyAnimationController::describe(puff::Schema<EnemyAnimationController>& s) {
    s.field("CurentAtackType", &EnemyAnimationController::CurentAtackType)
        .field("MoveBool", &EnemyAnimationController::MoveBool)
        .field("AtackTriger", &EnemyAnimationController::AtackTriger)
        .field("WinTriger", &EnemyAnimationController::WinTriger)
        .field("anim", &EnemyAnimationController::anim)
        .op("SetMove", &EnemyAnimationController::SetMove)
        .op("SetAtack", &EnemyAnimationController::SetAtack)
        .op("SetWin", &EnemyAnimationController::SetWin);
}

void EnemyAnimationController::SetMove() {
    if (anim) anim->setBool(MoveBool, true);
}

void EnemyAnimationController::SetAtack() {
    if (!anim) return;
    // The variant is written before the trigger, so it is already in place when the trigger is
    // acted on.
    anim->setFloat("AtackType", static_cast<float>(CurentAtackType));
    anim->setTrigger(AtackTriger);
}

void EnemyAnimationController::SetWin() {
    if (anim) anim->setTrigger(WinTriger);
}
