// Forks, junctions and speed triggers: which road the player ends up on, where it joins it
// and from which arena it goes on.
#include <gtest/gtest.h>

#include "game/route/ChangeRoad.h"
#include "game/route/PlayerTriggerSpeedSetter.h"
#include "game/route/RoadInformation.h"
#include "game/route/RoadSign.h"
#include "game/route/SetToNeededRoadPoint.h"
#include "game/shooting/Bulet.h"
#include "platform/physics/colliders.h"
#include "tests/game_route/route_support.h"

namespace {

class Roads : public RoutePhysicsTest {
protected:
    // A road beside the main one: `points` control points along +Z at x, 10 m apart, with an
    // arena (one plain objective) on each listed point.
    RoadInformation& road(const std::string& name, float x, int points, const std::vector<int>& arenaPoints) {
        auto& o = scene().createObject(name);
        auto* path = &o.add<puff::RoutePath>();
        for (int i = 0; i < points; ++i) path->appendPoint({x, 0, 10.0f * i});
        auto& info = o.add<RoadInformation>();
        info.Spline = path;
        for (int p : arenaPoints) {
            auto* arena = &path->pointObject(p)->add<MovingArena>();
            arena->EnableInterstitial = false;
            arena->Objectives.emplace_back(&scene().createObject(name + "Goal").add<IObjective>());
            info.OllArena.emplace_back(arena);
        }
        return info;
    }
    RoadSign& sign(const std::string& name) { return scene().createObject(name).add<RoadSign>(); }
    Bulet& syringe() { return scene().createObject("Syringe").add<Bulet>(); }
};

TEST_F(Roads, TheHitSignChoosesTheRoadAndTheOtherSignSwitchesAgainOnce) {
    Road r = Road::build(scene(), 4, {{0}, {1, 0}, {3}});
    RoadInformation& leftRoad = road("LeftRoad", -20, 5, {2, 4});
    RoadInformation& rightRoad = road("RightRoad", 20, 6, {1, 3, 5});
    rightRoad.SplinePosition = 0.2f;
    rightRoad.StartArenaIndex = 1;
    auto* fork = &scene().createObject("Fork").add<ChangeRoad>();
    fork->Left = &leftRoad;
    fork->Right = &rightRoad;
    fork->LeftSign = &sign("LeftSign");
    fork->RightSign = &sign("RightSign");
    r.arenas[1]->Objectives.emplace_back(fork);
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
    EXPECT_TRUE(fork->IsAlive()) << "a fork waits for a sign";

    Bulet& first = syringe();
    fork->RightSign->Damage(first, puff::Vec3(0), puff::Vec3(0));
    EXPECT_TRUE(first.physicsStripped());
    EXPECT_FALSE(fork->GoLeft);
    EXPECT_FALSE(fork->IsAlive());
    EXPECT_EQ(r.follower->path(), rightRoad.Spline.get());
    EXPECT_EQ(r.mover->CurentArena, 1);
    EXPECT_NEAR(r.follower->relPos(), 0.2f, 1e-4);
    EXPECT_TRUE(r.follower->isPlaying());
    // The road's own list is the follower's now: its second arena is the next stop.
    ASSERT_TRUE(
        runUntil([&] { return r.mover->IsOnArena && r.mover->ActualArena.get() == rightRoad.OllArena[1].get(); }));

    // The right sign fires once; the left one switches again.
    Bulet& second = syringe();
    fork->RightSign->Damage(second, puff::Vec3(0), puff::Vec3(0));
    EXPECT_FALSE(second.physicsStripped()) << "bounces off a sign already hit";
    EXPECT_EQ(r.follower->path(), rightRoad.Spline.get());
    fork->LeftSign->Damage(syringe(), puff::Vec3(0), puff::Vec3(0));
    EXPECT_TRUE(fork->GoLeft);
    EXPECT_EQ(r.follower->path(), leftRoad.Spline.get());
}

TEST_F(Roads, ARoadOnThePathAlreadyRiddenSwitchesOnlyWhenAsked) {
    for (bool changeIfEqual : {false, true}) {
        Road r = Road::build(scene(), 4, {{0}, {1, 0}, {3}});
        auto& same = scene().createObject("Same").add<RoadInformation>();
        same.Spline = r.path;
        same.SplinePosition = 0.9f;
        same.ChangeIfEgall = changeIfEqual;
        same.OllArena = {r.arenas[0], r.arenas[1], r.arenas[2]};
        auto* fork = &scene().createObject("Fork").add<ChangeRoad>();
        fork->Left = &same;
        fork->LeftSign = &sign("LeftSign");
        r.arenas[1]->Objectives.emplace_back(fork);
        frames(1);
        r.mover->SetStartGame();
        r.clear(0);
        ASSERT_TRUE(runUntil([&] { return r.standingAt(1); }));
        fork->LeftSign->Damaged();
        // Either way the fork's arena is finished and the player rides on; only the switch
        // jumps ahead to the road's joining position.
        EXPECT_TRUE(r.follower->isPlaying());
        if (changeIfEqual) EXPECT_NEAR(r.follower->relPos(), 0.9f, 1e-4);
        else EXPECT_NEAR(r.follower->relPos(), 1.0f / 3, 1e-3);
        scene().destroy(r.mover->object());
        scene().destroy(r.path->object());
        frames(1);
    }
}

TEST_F(Roads, AJunctionJoinsTheNewRoadAtTheNearestPointAndGoesOnFromItsOwnArena) {
    Road r = Road::build(scene(), 4, {{0}, {2, 0}, {3}});
    RoadInformation& next = road("Next", 3, 5, {1, 2, 3, 4});
    next.SplinePosition = 0.9f;
    next.StartArenaIndex = 0;
    // The junction stands beside the middle of the new road, and the new road's third arena
    // lists it too.
    auto& o = scene().createObject("Junction");
    o.transform().setPosition({1, 0, 20});
    auto* junction = &o.add<SetToNeededRoadPoint>();
    junction->NewRoad = &next;
    junction->TrayToCalculateSetedPosition = true;
    junction->TrayToCalculateSetedIndex = true;
    r.arenas[1]->Objectives.emplace_back(junction);
    next.OllArena[2]->Objectives.emplace_back(junction);
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return r.follower->path() == next.Spline.get(); }))
        << "the junction acts on arrival, with nothing to hit";
    EXPECT_NEAR(next.SplinePosition, 0.5f, 0.01f);
    EXPECT_EQ(next.StartArenaIndex, 2);
    EXPECT_EQ(r.mover->CurentArena, 2);
    EXPECT_NEAR(r.follower->transform().position().z, 20, 0.5f);
    // The junction's own arena on the new road finishes at once (it is done), and the ride
    // goes on to the one after it.
    // The new road's arena that lists the junction is the next stop; its own objective holds
    // the player there, and the ride then goes on to the one after it.
    ASSERT_TRUE(runUntil([&] { return r.mover->IsOnArena && r.mover->ActualArena.get() == next.OllArena[2].get(); }));
    EXPECT_FALSE(r.follower->isPlaying());
    next.OllArena[2]->Objectives[0]->ObjectiveFinish();
    ASSERT_TRUE(runUntil([&] { return r.mover->IsOnArena && r.mover->ActualArena.get() == next.OllArena[3].get(); }));
}

TEST_F(Roads, AJunctionWithoutCalculationKeepsTheAuthoredJoin) {
    Road r = Road::build(scene(), 4, {{0}, {2, 0}, {3}});
    RoadInformation& next = road("Next", 3, 5, {1, 2, 3, 4});
    next.SplinePosition = 0.75f;
    next.StartArenaIndex = 3;
    auto* junction = &scene().createObject("Junction").add<SetToNeededRoadPoint>();
    junction->NewRoad = &next;
    r.arenas[1]->Objectives.emplace_back(junction);
    frames(1);
    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return r.follower->path() == next.Spline.get(); }));
    EXPECT_EQ(r.mover->CurentArena, 3);
    EXPECT_NEAR(r.follower->transform().position().z, 30, 0.5f);
}

TEST_F(Roads, ASpeedTriggerFiresOnceAndOnlyForThePlayer) {
    Road r = Road::build(scene(), 6, {{0}, {5}});
    r.follower->object().add<puff::SphereCollider>().setTrigger(true);
    auto& volume = scene().createObject("SpeedUp");
    volume.transform().setPosition({0, 0, 15});
    auto& box = volume.add<puff::BoxCollider>();
    box.setTrigger(true);
    box.setSize({4, 4, 1});
    auto* setter = &volume.add<PlayerTriggerSpeedSetter>();
    setter->NewSpeed = 20;
    // Something else that moves through the volume first does not use it up.
    auto& stray = scene().createObject("Stray");
    stray.transform().setPosition({0, 0, 13});
    stray.add<puff::SphereCollider>();
    frames(2);
    stray.transform().setPosition({0, 0, 15});
    frames(3);
    EXPECT_FALSE(setter->used());

    r.mover->SetStartGame();
    r.clear(0);
    ASSERT_TRUE(runUntil([&] { return setter->used(); }, 200));
    EXPECT_FLOAT_EQ(r.follower->speed, 20);
    EXPECT_GT(r.z(), 14);
    // Back before the volume at the old speed: the second pass changes nothing.
    r.follower->setSpeed(10);
    r.follower->setRelPos(0.1f);
    frames(5);
    ASSERT_TRUE(runUntil([&] { return r.z() > 20; }, 200));
    EXPECT_FLOAT_EQ(r.follower->speed, 10);
}

}  // namespace
