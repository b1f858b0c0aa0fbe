// The route follower: stops, rides on, counts arenas and reports them, and the cases where
// an arena's finish must not move the player.
#include <gtest/gtest.h>

#include "game/run/RunHooks.h"
#include "platform/core/log.h"
#include "tests/game_route/route_support.h"

namespace {

class MovingControllerTest : public RouteTest {
protected:
    void withAnalytics() { scene().createObject("Analytics").add<ClickInvoke>(); }
    std::vector<std::string> finishedReports() const {
        std::vector<std::string> out;
        const std::string prefix = "SendPlatformFinished ";
        for (auto& l : log.lines())
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
        return out;
    }
    puff::log::Capture log;
};

TEST_F(MovingControllerTest, ThreeArenasAreReportedByNumberAndTheLastLeavesThePlayerStanding) {
    withAnalytics();
    // Point 2 carries no arena: the ride passes it.
    Road r = Road::build(scene(), 4, {{0}, {1}, {3}});
    frames(1);
    EXPECT_TRUE(r.mover->IsOnArena);
    EXPECT_EQ(r.mover->ActualArena.get(), r.arenas[0]);

    r.mover->SetStartGame();
    EXPECT_EQ(ads.platformStarted, (std::vector<std::string>{"1"}));
    EXPECT_TRUE(r.standingAt(0));

    r.clear(0);
    EXPECT_FALSE(r.mover->IsOnArena);
    EXPECT_EQ(r.mover->CurentArena, 1);
    EXPECT_EQ(finishedReports(), (std::vector<std::string>{"2"}));

    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
    EXPECT_NEAR(r.z(), 10, 1e-3);
    EXPECT_EQ(ads.platformStarted, (std::vector<std::string>{"1", "2"}));

    r.clear(1);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(2); }));
    EXPECT_NEAR(r.z(), 30, 1e-3) << "the control point without an arena is no stop";
    EXPECT_EQ(ads.platformStarted, (std::vector<std::string>{"1", "2", "3"}));

    r.clear(2);
    frames(30);
    EXPECT_TRUE(r.standingAt(2)) << "the ride never goes past the last arena";
    EXPECT_EQ(r.mover->CurentArena, 3);
    EXPECT_EQ(finishedReports(), (std::vector<std::string>{"2", "3", "4"}));
}

TEST_F(MovingControllerTest, CustomIdsReplaceTheNumberAndABangIsNeverReported) {
    withAnalytics();
    Road r = Road::build(scene(), 3, {{0}, {1, 1, "!", true}, {2, 1, "Boss", true}});
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
    r.clear(1);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(2); }));
    r.clear(2);
    EXPECT_EQ(ads.platformStarted, (std::vector<std::string>{"1", "Boss"}));
    // Leaving names the arena the player was at: the first by the new counter, the "!" arena
    // not at all, the last by its id.
    EXPECT_EQ(finishedReports(), (std::vector<std::string>{"2", "Boss"}));
}

TEST_F(MovingControllerTest, AnArenaClearedBeforeThePlayerGetsThereWaitsForTheArrival) {
    Road r = Road::build(scene(), 4, {{0}, {1}, {2}, {3}});
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    frames(20);  // riding towards the second arena
    int finished = 0;
    r.arenas[2]->WasFinished.add([&] { ++finished; });
    r.clear(2);  // a stray hit clears the third arena
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(r.mover->CurentArena, 1);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); })) << "the early finish did not skip the second arena";
    EXPECT_EQ(r.mover->CurentArena, 1);

    r.clear(1);
    // On arrival the third arena finishes again, at once, and the ride goes on to the fourth.
    ASSERT_TRUE(runUntil([&] { return r.mover->ActualArena.get() == r.arenas[2]; }));
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(r.mover->CurentArena, 3);
    EXPECT_FALSE(r.mover->IsOnArena);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(3); }));
    EXPECT_NEAR(r.z(), 30, 1e-3);
}

// The arena the player rides towards, cleared before the player gets there or after: either
// way the player stops there and then rides on, and the last arena is reached.
class NextArenaCleared : public MovingControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NextArenaCleared, BeforeOrAfterTheArrivalThePlayerRidesOn) {
    const bool early = GetParam();
    Road r = Road::build(scene(), 4, {{0}, {2}, {3}});
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    frames(20);  // riding towards the second arena
    ASSERT_FALSE(r.standingAt(1));
    if (early) {
        r.clear(1);  // its one enemy killed from afar
        EXPECT_EQ(r.mover->CurentArena, 1) << "not counted before the player stands there";
    }
    ASSERT_TRUE(runUntil([&] { return r.mover->ActualArena.get() == r.arenas[1]; }));
    if (!early) {
        ASSERT_TRUE(r.standingAt(1));
        r.clear(1);
    }
    EXPECT_EQ(r.mover->CurentArena, 2);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(2); })) << "the ride stopped for good at the second arena";
    EXPECT_NEAR(r.z(), 30, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Orders, NextArenaCleared, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ClearedEarly" : "ClearedOnArrival"; });

TEST_F(MovingControllerTest, TheLastObjectiveDyingWhileThePlayerIsDeadLeavesHimThereUntilTheRevive) {
    bool playerAlive = true;
    MovingController::PlayerIsAlive = [&] { return playerAlive; };
    Road r = Road::build(scene(), 3, {{0}, {1, 2}, {2}});
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
    int finished = 0;
    r.arenas[1]->WasFinished.add([&] { ++finished; });

    // In one frame: the last enemy falls and the player dies.
    r.objectives[1][0]->ObjectiveFinish();
    playerAlive = false;
    r.objectives[1][1]->ObjectiveFinish();
    EXPECT_EQ(finished, 1) << "the arena itself finishes";
    frames(60);
    EXPECT_TRUE(r.standingAt(1));
    EXPECT_EQ(r.mover->CurentArena, 1);

    // The revive: the player lives again, the arena's objectives are cleared and it finishes.
    playerAlive = true;
    for (auto& o : r.mover->ActualArena->Objectives) o->Alive = false;
    r.mover->ActualArena->ArenaIsFinish();
    EXPECT_EQ(r.mover->CurentArena, 2);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(2); }));
}

TEST_F(MovingControllerTest, PassingTheControlPointOfTheArenaJustLeftDoesNotStopThePlayer) {
    withAnalytics();
    // The first arena sits ahead of the start: the run "arrives" there at once, it has nothing
    // to wait for, and the ride then passes its control point.
    Road r = Road::build(scene(), 4, {{1, 0}, {3}});
    frames(1);
    r.mover->SetStartGame();
    EXPECT_EQ(r.mover->CurentArena, 1);
    EXPECT_TRUE(r.follower->isPlaying());
    ASSERT_TRUE(runUntil([&] { return r.z() > 15; }));
    EXPECT_TRUE(r.follower->isPlaying());
    EXPECT_FALSE(r.mover->IsOnArena);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
    EXPECT_NEAR(r.z(), 30, 1e-3);
    EXPECT_EQ(ads.platformStarted, (std::vector<std::string>{"1", "2"}));
}

// An arena that has moved the player on once is ignored by the follower when it finishes
// again: a revive after a loss declared once that arena was done, or a second start (the
// first press and AutoStart). Counting it again would make the player halt for good one
// arena before the last.
TEST_F(MovingControllerTest, AnArenaAlreadyPassedFinishingAgainDoesNotCountTwice) {
    Road r = Road::build(scene(), 3, {{0}, {1}, {2}});
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
    int events = 0;
    r.arenas[0]->WasFinished.add([&] { ++events; });

    r.arenas[0]->ArenaIsFinish();
    EXPECT_EQ(events, 1) << "the arena's own events still run";
    EXPECT_EQ(r.mover->CurentArena, 1);
    EXPECT_TRUE(r.standingAt(1));

    r.clear(1);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(2); })) << "the player reaches the last arena";
    EXPECT_EQ(r.mover->CurentArena, 2);
}

TEST_F(MovingControllerTest, AutoStartAndTheFirstPressStartTheRunOnce) {
    Road r = Road::build(scene(), 3, {{0, 0}, {2}});
    r.mover->AutoStart = true;
    frames(1);
    EXPECT_FALSE(r.follower->isPlaying());
    ASSERT_TRUE(runUntil([&] { return r.follower->isPlaying(); }, 20)) << "AutoStart starts the ride after 0.1 s";
    frames(10);
    RunHooks::StartRoute();  // the first press comes later
    EXPECT_TRUE(r.follower->isPlaying());
    EXPECT_EQ(r.mover->CurentArena, 1);
    EXPECT_EQ(r.mover->ActualArena.get(), r.arenas[0]);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
}

TEST_F(MovingControllerTest, RunHooksReachTheFollowerWhileItLives) {
    Road r = Road::build(scene(), 3, {{0, 0}, {2}});
    frames(1);
    ASSERT_TRUE(RunHooks::StartRoute);
    ASSERT_TRUE(RunHooks::RoutePosition);
    RunHooks::StartRoute();
    frames(30);
    EXPECT_NEAR(RunHooks::RoutePosition(), r.follower->relPos(), 1e-6);
    EXPECT_GT(RunHooks::RoutePosition(), 0.1f);
    scene().destroy(r.mover->object());
    frames(1);
    EXPECT_FALSE(RunHooks::StartRoute);
    EXPECT_FALSE(RunHooks::RoutePosition);
}

TEST_F(MovingControllerTest, ARouteWithoutArenasCannotStartAndSaysSo) {
    Road r = Road::build(scene(), 3, {});
    frames(1);
    EXPECT_FALSE(r.mover->ActualArena);
    EXPECT_TRUE(log.contains("has no arenas", puff::log::Level::Error));
    r.mover->SetStartGame();
    frames(30);
    EXPECT_FALSE(r.follower->isPlaying());
    EXPECT_NEAR(r.z(), 0, 1e-6);
}

TEST_F(MovingControllerTest, ChangingRoadKeepsTheRoadsOwnListAndDisconnectsTheOldArenas) {
    Road r = Road::build(scene(), 3, {{0}, {1}, {2}});
    // A second road beside the first, with two arenas of its own.
    auto& other = scene().createObject("OtherRoad");
    auto* path2 = &other.add<puff::RoutePath>();
    std::vector<puff::Ref<MovingArena>> road2;
    std::vector<IObjective*> road2Objectives;
    for (int i = 0; i < 3; ++i) path2->appendPoint({5, 0, 10.0f * i});
    for (int i = 1; i < 3; ++i) {
        auto* a = &path2->pointObject(i)->add<MovingArena>();
        a->EnableInterstitial = false;
        auto* o = &scene().createObject("Road2Objective").add<IObjective>();
        a->Objectives.push_back(o);
        road2Objectives.push_back(o);
        road2.push_back(a);
    }
    frames(1);
    r.mover->SetStartGame();
    r.mover->ChangeRoad(path2, road2, 0, 0);
    EXPECT_EQ(road2.size(), 2u);
    EXPECT_TRUE(r.follower->isPlaying());
    EXPECT_EQ(r.follower->path(), path2);

    r.clear(1);  // an arena of the old road: no longer heard
    EXPECT_EQ(r.mover->CurentArena, 0);
    ASSERT_TRUE(runUntil([&] { return r.mover->IsOnArena; }));
    EXPECT_EQ(r.mover->ActualArena.get(), road2[0].get());
    road2Objectives[0]->ObjectiveFinish();
    EXPECT_EQ(r.mover->CurentArena, 1);

    // Entering the same road a second time finds its arenas still there.
    r.mover->ChangeRoad(path2, road2, 0, 0);
    EXPECT_EQ(road2.size(), 2u);
    EXPECT_EQ(r.mover->Objectives.size(), 2u);
}

}  // namespace
