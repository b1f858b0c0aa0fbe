/*
 * Carries the player from arena to arena along the current road. SetStartGame makes the first
 * arrival and control point events make the later ones; arrive() pauses the path follower and
 * hands over to the arena, whose OnFinishedArena signal comes back to MoveNext to play the
 * follower and advance CurentArena. ChangeRoad swaps the path and the arenas under this loop,
 * while the record of reached arenas and the started flag carry over.
 */
#include "game/route/MovingController.h"

#include <algorithm>

#include "game/run/RestartButton.h"
#include "game/run/RunHooks.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/route/route_path.h"

PUFF_DEFINE(MovingController, puff::Behaviour)

void MovingController::describe(puff::Schema<MovingController>& s) {
    s.field("spline", &MovingController::spline)
        .field("Objectives", &MovingController::Objectives)
        .field("AutoStart", &MovingController::AutoStart)
        .op("SetStartGame", &MovingController::SetStartGame)
        .op("MoveNext", static_cast<void (MovingController::*)()>(&MovingController::MoveNext))
        .op("Move", &MovingController::Move)
        .op("Stop", &MovingController::Stop)
        .op("GameIsFinish", &MovingController::GameIsFinish)
        .op("RestartScene", &MovingController::RestartScene)
        .op("SetSpeed", &MovingController::SetSpeed);
}

void MovingController::onCreate() {
    Instance = this;
    puff::Ref<MovingController> self(this);
    // The hooks hold a Ref, so a call made after this object is gone does nothing, or answers 0
    // for the position.
    RunHooks::StartRoute = [self] {
        if (self) self->SetStartGame();
    };
    RunHooks::RoutePosition = [self] { return self && self->spline ? self->spline->relPos() : 0.0f; };
}

void MovingController::onDestroy() {
    disconnect();
    if (spline && pointListener_) spline->controlPointReached.remove(pointListener_);
    pointListener_ = 0;
    // A controller created later has put itself in Instance and replaced the hooks; clearing them
    // then would cut off the newer one.
    if (Instance.get() == this) {
        RunHooks::StartRoute = nullptr;
        RunHooks::RoutePosition = nullptr;
    }
}

void MovingController::onStart() { Init(); }

void MovingController::Init() {
    // Called from onStart and from SetStartGame, whichever comes first; a second pass would add
    // every listener twice.
    if (initialized_) return;
    initialized_ = true;
    if (spline) {
        pointListener_ = spline->controlPointReached.add(
            [self = puff::Ref<MovingController>(this)](const puff::ControlPointEvent& e) {
                if (self) self->PointReached(e);
            });
    } else {
        puff::log::error("MovingController on \"" + object().name + "\" has no path follower: the player cannot ride");
    }
    connect();
    IsOnArena = true;
    if (Objectives.empty()) {
        ActualArena = nullptr;
        puff::log::error("MovingController on \"" + object().name + "\" has no arenas: the run cannot start");
    } else {
        // Naming the first arena here keeps its control point from counting as an arrival.
        // SetStartGame makes that arrival itself, through the overload that does not compare with
        // ActualArena.
        ActualArena = Objectives.front();
    }
    if (AutoStart) invoke("SetStartGame", 0.1f);
}

void MovingController::SetStartGame() {
    Init();
    if (Objectives.empty()) {
        puff::log::error("SetStartGame: the route has no arenas");
        return;
    }
    // The first press and AutoStart may both ask; arriving at the first arena again while
    // riding would stop the player where no arena waits for it.
    if (started_) {
        puff::log::info("SetStartGame: the run has already started");
        return;
    }
    // Set before the arrival, because the arrival can finish the arena and run listeners that ask
    // for a start again.
    started_ = true;
    PointReached(Objectives.front().get());
}

void MovingController::PointReached(MovingArena* arena) {
    if (!arena) return;
    arrive(*arena);
}

void MovingController::PointReached(const puff::ControlPointEvent& e) {
    MovingArena* arena = e.point.get<MovingArena>();
    // ActualArena still names the arena just left, so its own control point cannot stop the player
    // there a second time.
    if (!arena || ActualArena.get() == arena) return;
    arrive(*arena);
}

void MovingController::arrive(MovingArena& arena) {
    PUFF_TRACE("arenaReached", {"arena", indexOf(arena)});
    // The pause, the flags and the entry in reached_ must all come before PlayerIsReached. An
    // arena with nothing alive and no delay finishes inside that call, and MoveNext then plays the
    // follower: a later pause would leave the player standing, and without the entry MoveNext
    // would turn the arena away.
    if (spline) spline->pause();
    ActualArena = &arena;
    IsOnArena = true;
    if (std::find(reached_.begin(), reached_.end(), puff::Ref<MovingArena>(&arena)) == reached_.end())
        reached_.emplace_back(&arena);
    if (ClickInvoke::Instance) {
        std::string id = platformId(CurentArena);
        if (id != "!") ClickInvoke::Instance->SendPlatformStarted(id);
    }
    arena.PlayerIsReached();
}

void MovingController::MoveNext(MovingArena& arena) {
    // With a dead player CurentArena is not advanced either, so a later finish of the same arena
    // can still move the player on.
    if (PlayerIsAlive && !PlayerIsAlive()) return;
    // Only the arena the player is due to clear moves it on: arenas ahead wait for the
    // arrival, arenas already passed have moved it on once and are ignored.
    if (indexOf(arena) != CurentArena) return;
    // An arena the player has not reached yet was cleared from afar: counting it now would
    // leave the player stopping there later with nothing left to move it on.
    if (std::find(reached_.begin(), reached_.end(), puff::Ref<MovingArena>(&arena)) == reached_.end()) return;
    PUFF_TRACE("arenaCleared", {"arena", CurentArena});
    // With three arenas, finishing index 0 or 1 rides on. At index 2 the player stays and the
    // counter becomes 3, which matches no index, so the last arena is counted once.
    if (CurentArena < static_cast<int>(Objectives.size()) - 1) Move();
    CurentArena += 1;
    if (ClickInvoke::Instance) {
        std::string id = platformId(CurentArena);
        if (id != "!") {
            puff::log::debug("SendPlatformFinished " + id);
            ClickInvoke::Instance->SendPlatformFinished(id);
        }
    }
}

// Unlike the overload above, this applies no check of life, order or arrival: each call counts one
// arena.
void MovingController::MoveNext() {
    PUFF_TRACE("arenaCleared", {"arena", CurentArena});
    if (CurentArena < static_cast<int>(Objectives.size()) - 1) Move();
    else GameIsFinish();
    CurentArena += 1;
}

void MovingController::Move() {
    IsOnArena = false;
    if (spline) spline->play();
}

void MovingController::Stop() {
    if (spline) spline->pause();
}

void MovingController::GameIsFinish() { puff::log::error("Finish"); }

void MovingController::ChangeRoad(puff::RoutePath* Spline, const std::vector<puff::Ref<MovingArena>>& OllArena,
                                  float SplinePosition, int StartArenaIndex) {
    // The old listeners go first, otherwise arenas of the road being left could still call
    // MoveNext.
    disconnect();
    // The list is emptied before the copy is made, so OllArena must not refer to this controller's
    // own Objectives.
    Objectives.clear();
    CurentArena = StartArenaIndex;
    Objectives = OllArena;
    if (spline) {
        spline->setRelPos(SplinePosition);
        spline->setPath(Spline);
    }
    connect();
    // The ride resumes at once, even if the player was standing at an arena of the old road.
    Move();
}

void MovingController::RestartScene() {
    GamePrefs::SetCurrentLevel(GamePrefs::GetCurrentLevel() + 1);
    ReloadGameScene();
}

void MovingController::SetSpeed(float newSpeed) {
    if (spline) spline->setSpeed(newSpeed);
}

void MovingController::connect() {
    puff::Ref<MovingController> self(this);
    for (auto& a : Objectives)
        if (a) {
            auto id = a->OnFinishedArena.add([self](MovingArena& finished) {
                if (self) self->MoveNext(finished);
            });
            // The id is kept beside its arena because removing the listener later needs both.
            connections_.push_back({a, id});
        }
}

void MovingController::disconnect() {
    // This works from the recorded connections and not from Objectives, so it still finds the
    // right arenas if the list has changed. Destroyed arenas are skipped.
    for (auto& c : connections_)
        if (c.arena) c.arena->OnFinishedArena.remove(c.id);
    connections_.clear();
}

std::string MovingController::platformId(int counter) const {
    if (ActualArena && ActualArena->CostomArenaId) return ActualArena->CostomIdName;
    return std::to_string(counter + 1);
}

// Gives the first match, or -1 for an arena that is not on the current road; MoveNext then ignores
// that arena as long as CurentArena is not negative.
int MovingController::indexOf(const MovingArena& arena) const {
    for (std::size_t i = 0; i < Objectives.size(); ++i)
        if (Objectives[i].get() == &arena) return static_cast<int>(i);
    return -1;
}
