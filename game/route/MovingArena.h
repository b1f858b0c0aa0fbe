// An arena: a stop on a control point of a route path where the player stands until every
// listed objective is done. When none is left alive the arena finishes: NotDelayed at once,
// then (after the optional Delay) WasFinished, the route follower's OnFinishedArena, and an
// interstitial with the game paused. It keeps no finished flag: every check that finds
// nothing alive finishes it again, which is how an arena cleared early still moves the
// player on when the player gets there.
#pragma once
#include <string>
#include <vector>

#include "game/route/IObjective.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

class MovingArena final : public puff::Behaviour {
    PUFF_TYPE(MovingArena)
public:
    // What the arena waits for; missing (destroyed) entries are skipped everywhere.
    std::vector<puff::Ref<IObjective>> Objectives;
    // Raised when the arena finishes, after the optional delay.
    puff::Event WasFinished;
    // Raised at once when the last objective is done, before the optional delay.
    puff::Event NotDelayed;
    bool IsDelayed = false;
    float Delay = 0;
    // The route follower's listener.
    puff::Signal<MovingArena&> OnFinishedArena;
    // Show an interstitial ("FinishArena") each time the arena finishes.
    bool EnableInterstitial = true;
    // Report the arena to analytics as CostomIdName instead of its number; "!" suppresses it.
    bool CostomArenaId = false;
    std::string CostomIdName;

    void ObjectiveWasKilled();
    void CheckFinish();
    void ArenaIsFinish();
    void CallFinish();
    // The player has arrived: finishes at once when nothing is alive, then activates every
    // listed objective (alive or not) in list order.
    void PlayerIsReached();
    // Mean position of the live objectives; the arena's own position when none is alive.
    puff::Vec3 GetLookPoint();
    int GetCurentAlived();

    static void describe(puff::Schema<MovingArena>& s);

protected:
    void onStart() override;
};
