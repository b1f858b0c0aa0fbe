/*
 * Carries out a body's death: the first DeadCharacter clears Alive, raises WasKilled, then
 * disables the animator and kills the puppet. Later calls return at once, and an unset animator or
 * puppet just skips its step.
 */
#include "game/enemies/EnemyPartControllerBase.h"

#include "game/enemies/CharacterPartController.h"
#include "platform/anim/animator.h"
#include "platform/core/value_type.h"
#include "platform/ragdoll/puppet.h"

PUFF_DEFINE(EnemyPartControllerBase, puff::Behaviour)

void EnemyPartControllerBase::describe(puff::Schema<EnemyPartControllerBase>& s) {
    s.field("Head", &EnemyPartControllerBase::Head)
        .field("anim", &EnemyPartControllerBase::anim)
        .field("Alive", &EnemyPartControllerBase::Alive)
        .field("WasKilled", &EnemyPartControllerBase::WasKilled)
        .field("pupet", &EnemyPartControllerBase::pupet)
        .field("WasRefreshed", &EnemyPartControllerBase::WasRefreshed)
        .op("RefreshPart", &EnemyPartControllerBase::RefreshPart)
        .op("DeadCharacter", &EnemyPartControllerBase::DeadCharacter);
}

void EnemyPartControllerBase::DeadCharacter() {
    if (!Alive) return;
    // Cleared before WasKilled goes out, so a handler that calls DeadCharacter again stops at the
    // guard.
    Alive = false;
    WasKilled.raise();
    if (auto* a = anim.get()) a->setEnabled(false);
    if (auto* p = pupet.get()) p->kill();
}
