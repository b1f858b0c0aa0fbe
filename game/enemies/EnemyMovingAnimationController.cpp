/*
 * Asks the body after each loss whether the pelvis and both legs are still whole, and picks the
 * way of moving from the answer. Through Changed the type only moves forward: Simple to Jump or
 * Crowl, and Jump to Crowl. The animator float follows, at once for the hop and blended by a
 * routine for the crawl.
 */
#include "game/enemies/EnemyMovingAnimationController.h"

#include "game/enemies/EnemyPartController.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/ragdoll/puppet.h"

PUFF_DEFINE(EnemyMovingAnimationController, puff::Behaviour)

void EnemyMovingAnimationController::describe(puff::Schema<EnemyMovingAnimationController>& s) {
    s.field("parts", &EnemyMovingAnimationController::parts)
        .field("anim", &EnemyMovingAnimationController::anim)
        .field("MoveType", &EnemyMovingAnimationController::MoveType)
        .op("Changed", &EnemyMovingAnimationController::Changed)
        .op("SetCrowl", &EnemyMovingAnimationController::SetCrowl)
        .op("SetJump", &EnemyMovingAnimationController::SetJump);
}

void EnemyMovingAnimationController::Init() {
    if (!anim) anim = get<puff::Animator>();
    if (!parts) parts = get<EnemyPartController>();
    if (auto* p = parts.get())
        p->WasRefreshed.add([self = puff::Ref<EnemyMovingAnimationController>(this)] {
            if (self) self->Changed();
        });
}

void EnemyMovingAnimationController::Changed() {
    auto* p = parts.get();
    if (!p) return;
    // Tested before the legs, so a lost pelvis means crawling whatever legs remain. MoveType
    // changes before the routine starts, which keeps another refresh during the blend from
    // starting a second one.
    if (MoveType != CurentMoveType::Crowl && !p->HaveTaze()) {
        MoveType = CurentMoveType::Crowl;
        startRoutine(GoCrowlValue());
    }
    // HaveLegs needs both legs, so the loss of one is enough for the hop.
    if (MoveType == CurentMoveType::Simple && p->HaveTaze() && !p->HaveLegs()) SetJump();
}

void EnemyMovingAnimationController::SetCrowl() {
    MoveType = CurentMoveType::Crowl;
    startRoutine(GoCrowlValue());
}

void EnemyMovingAnimationController::SetJump() {
    if (anim) anim->setFloat("MoveType", 1);
    MoveType = CurentMoveType::Jump;
}

puff::Routine EnemyMovingAnimationController::GoCrowlValue() {
    float value = 1;
    const float speed = 1.5f;
    if (parts)
        if (auto* rig = parts->pupet.get()) rig->setPinWeight(0.5f);
    co_await puff::seconds(0.01f);
    while (value < 2) {
        // At 1.5 per second the way from 1 to 2 takes about 0.67 seconds; a frame of 0.02 seconds
        // adds 0.03.
        value += speed * puff::Time::delta();
        co_await puff::endOfFrame();
        if (anim) anim->setFloat("MoveType", value);
    }
    // The last step can overshoot, say from 1.99 to 2.02, so the exact end value is written here.
    if (anim) anim->setFloat("MoveType", 2);
    co_await puff::seconds(1);
}
