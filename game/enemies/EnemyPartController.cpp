/*
 * Holds the rules for which parts the body can do without. RefreshPart first settles life or
 * death, then checks whether the pelvis must go, and raises WasRefreshed last, so listeners see
 * the outcome of both. Alive is the body's recorded state, while IsAlive works out from the parts
 * whether it can go on.
 */
#include "game/enemies/EnemyPartController.h"

#include "game/enemies/CharacterPartController.h"
#include "platform/core/value_type.h"
#include "platform/ragdoll/puppet.h"

PUFF_DEFINE(EnemyPartController, EnemyPartControllerBase)

namespace {
bool whole(const puff::Ref<CharacterPartController>& p) { return p && p->IsAlive; }
void burst(const puff::Ref<CharacterPartController>& p) {
    if (whole(p)) p->DeadPart();
}
}  // namespace

void EnemyPartController::describe(puff::Schema<EnemyPartController>& s) {
    s.field("LHand", &EnemyPartController::LHand)
        .field("LForeArm", &EnemyPartController::LForeArm)
        .field("RHand", &EnemyPartController::RHand)
        .field("RForeArm", &EnemyPartController::RForeArm)
        .field("RLeg", &EnemyPartController::RLeg)
        .field("LLeg", &EnemyPartController::LLeg)
        .field("Body", &EnemyPartController::Body)
        .field("Taze", &EnemyPartController::Taze)
        .op("Init", &EnemyPartController::Init)
        .op("CeckingToDestroyMore", &EnemyPartController::CeckingToDestroyMore)
        .op("GoKillAnotherParts", &EnemyPartController::GoKillAnotherParts);
}

void EnemyPartController::Init() {
    // Gives each part its way back to this body; unset ones are skipped.
    for (auto* p : {&Head, &LHand, &LForeArm, &RHand, &RForeArm, &RLeg, &LLeg, &Body, &Taze})
        if (*p) (*p)->enemy = this;
}

bool EnemyPartController::HaveLegs() { return whole(RLeg) && whole(LLeg); }

bool EnemyPartController::HaveTaze() { return whole(Taze); }

bool EnemyPartController::IsAlive() {
    // Besides head and body it takes both legs or one forearm: with the left leg and left forearm
    // gone, the right forearm still keeps it alive.
    return whole(Head) && whole(Body) && (HaveLegs() || whole(RForeArm) || whole(LForeArm));
}

void EnemyPartController::RefreshPart() {
    if (Alive) {
        if (IsAlive()) {
            if (auto* p = pupet.get()) p->rebuild();  // it has just lost muscles
        } else {
            DeadCharacter();
        }
    }
    // Runs for a dead body too, so a corpse that loses its second leg also loses its pelvis.
    CeckingToDestroyMore();
    WasRefreshed.raise();
}

void EnemyPartController::CeckingToDestroyMore() {
    if (whole(Taze) && !whole(LLeg) && !whole(RLeg)) Taze->DeadPart();
}

void EnemyPartController::DeadCharacter() {
    // A body already dead stops here, so the delayed bursting below is not scheduled again.
    if (!Alive) return;
    EnemyPartControllerBase::DeadCharacter();
    invoke("GoKillAnotherParts", 5);
}

void EnemyPartController::GoKillAnotherParts() {
    // Each part is tested only when its turn comes, so one that an earlier burst has already taken
    // along is passed over.
    for (auto* p : {&Taze, &Body, &Head, &RForeArm, &LForeArm, &LHand, &RHand, &LLeg, &RLeg}) burst(*p);
}
