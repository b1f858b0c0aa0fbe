/*
 * Decides when a stop on the route is over and announces it. An objective's WasKilled leads to
 * CheckFinish, which passes on to ArenaIsFinish once nothing listed is alive; CallFinish then
 * follows at once or after Delay and tells the route follower. The player's arrival enters through
 * the same check before the objectives are activated.
 */
#include "game/route/MovingArena.h"

#include "platform/ads/ads.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(MovingArena, puff::Behaviour)

void MovingArena::describe(puff::Schema<MovingArena>& s) {
    s.field("Objectives", &MovingArena::Objectives)
        .field("WasFinished", &MovingArena::WasFinished)
        .field("NotDelayed", &MovingArena::NotDelayed)
        .field("IsDelayed", &MovingArena::IsDelayed)
        .field("Delay", &MovingArena::Delay)
        .field("EnableInterstitial", &MovingArena::EnableInterstitial)
        .field("CostomArenaId", &MovingArena::CostomArenaId)
        .field("CostomIdName", &MovingArena::CostomIdName)
        .op("ObjectiveWasKilled", &MovingArena::ObjectiveWasKilled)
        .op("CheckFinish", &MovingArena::CheckFinish)
        .op("ArenaIsFinish", &MovingArena::ArenaIsFinish)
        .op("CallFinish", &MovingArena::CallFinish)
        .op("PlayerIsReached", &MovingArena::PlayerIsReached);
}

void MovingArena::onStart() {
    for (auto& o : Objectives)
        if (o)
            o->WasKilled.add([self = puff::Ref<MovingArena>(this)] {
                if (self) self->ObjectiveWasKilled();
            });
}

void MovingArena::ObjectiveWasKilled() { CheckFinish(); }

void MovingArena::CheckFinish() {
    // An empty list, or one whose entries are all destroyed, falls through the loop and finishes
    // the arena.
    for (auto& o : Objectives)
        if (o && o->IsAlive()) return;
    ArenaIsFinish();
}

void MovingArena::ArenaIsFinish() {
    NotDelayed.raise();
    if (IsDelayed) invoke("CallFinish", Delay);
    else CallFinish();
}

void MovingArena::CallFinish() {
    WasFinished.raise();
    // Listeners of WasFinished run before the route follower is told to ride on, and both run
    // before time is stopped below.
    OnFinishedArena.raise(*this);
    if (EnableInterstitial) {
        // Everything on game time stands still while the advertisement is up; the SDK calls
        // the continuation when it closes, and also when none is shown.
        puff::Time::setScale(0);
        // The continuation captures nothing of the arena, so it can start time again even if the
        // arena is gone by then.
        puff::Ads::instance().showInterstitial("FinishArena", [] { puff::Time::setScale(1); });
    }
}

void MovingArena::PlayerIsReached() {
    // With nothing alive and no delay, the follower has already been told to ride on when the
    // objectives below are activated.
    CheckFinish();
    // A copy: an objective may change the arena's list while it is being activated.
    auto list = Objectives;
    for (auto& o : list)
        if (o) o->IsOnThisArena();
}

puff::Vec3 MovingArena::GetLookPoint() {
    puff::Vec3 sum(0);
    int n = 0;
    for (auto& o : Objectives)
        if (o && o->IsAlive()) {
            // Live objectives at x = 2 and x = 6 give a look point at x = 4; finished ones no
            // longer pull on it.
            sum += o->GetPosition();
            ++n;
        }
    if (n == 0) return transform().position();
    return sum / static_cast<float>(n);
}

int MovingArena::GetCurentAlived() {
    int n = 0;
    for (auto& o : Objectives)
        if (o && o->IsAlive()) ++n;
    return n;
}
