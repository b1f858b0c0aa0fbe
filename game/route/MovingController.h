// The route follower on the player's object: drives the path follower along the current
// road, stops at every control point that carries an arena, hands the arena to its
// objectives, and rides on when the arena reports that it is finished. Arrivals are
// reported to analytics under the arena's number (or its custom id; "!" is never reported).
//
// An arena moves the player on, and advances CurentArena, only once the player has reached
// it and while it is the arena the player is due to clear next (its index equals
// CurentArena). So an arena cleared before the player gets there, even the very next one,
// waits for the arrival (where it finishes again at once), and a later re-finish of an arena
// already passed (a revive, a second start) is ignored by the follower, while its own
// events and interstitial still run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/route/MovingArena.h"
#include "platform/core/object.h"
#include "platform/route/path_follower.h"

namespace puff {
class RoutePath;
}

class MovingController final : public puff::Behaviour {
    PUFF_TYPE(MovingController)
public:
    static inline puff::Ref<MovingController> Instance;
    // Whether the player is alive. The player fills it on creation with a lambda holding a
    // Ref to itself and empties it on destruction; empty means there is no player, which
    // the ride treats as alive.
    static inline std::function<bool()> PlayerIsAlive;

    // Moves this object along the current route path.
    puff::Ref<puff::PathFollower> spline;
    // The arenas of the current road in riding order; the follower's own list.
    std::vector<puff::Ref<MovingArena>> Objectives;
    // The arena the player is at, or reached last.
    puff::Ref<MovingArena> ActualArena;
    // True while the player stands at an arena.
    bool IsOnArena = true;
    // Index in Objectives of the arena whose completion moves the player on next.
    int CurentArena = 0;
    // Start the run 0.1 s after start without waiting for the first press.
    bool AutoStart = false;

    void Init();
    // Starts the run at the first arena (the first press, or AutoStart). Once per run.
    void SetStartGame();
    // The player is at `arena`.
    void PointReached(MovingArena* arena);
    // The path follower passed a control point; a stop when it carries an arena other than
    // ActualArena.
    void PointReached(const puff::ControlPointEvent& e);
    // An arena of the current road has finished.
    void MoveNext(MovingArena& arena);
    // For authored events: ride on (or log "Finish" past the last arena), counting one arena.
    void MoveNext();
    void Move();
    void Stop();
    void GameIsFinish();
    // Switches to another road: its path, its arenas (copied: the road's own list is never
    // changed), the relative position to join it at and the index of its next arena.
    void ChangeRoad(puff::RoutePath* Spline, const std::vector<puff::Ref<MovingArena>>& OllArena, float SplinePosition,
                    int StartArenaIndex);
    // Advances the stored level number and reloads the game scene (authored events only).
    void RestartScene();
    void SetSpeed(float newSpeed);

    static void describe(puff::Schema<MovingController>& s);

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void arrive(MovingArena& arena);
    void connect();
    void disconnect();
    // The analytics identifier of arena number `counter` (from 0): its number from 1, or
    // ActualArena's custom id.
    std::string platformId(int counter) const;
    int indexOf(const MovingArena& arena) const;

    struct Connection {
        puff::Ref<MovingArena> arena;
        puff::ListenerId id;
    };
    std::vector<Connection> connections_;
    // Every arena the player has stopped at this run, on any road.
    std::vector<puff::Ref<MovingArena>> reached_;
    puff::ListenerId pointListener_ = 0;
    bool initialized_ = false;
    bool started_ = false;
};
