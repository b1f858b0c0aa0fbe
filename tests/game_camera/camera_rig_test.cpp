// The camera rig's turning: towards an arena's live objectives, along the road blended with
// the next arena, into the dead and rest orientations, and its guards (a path without
// length, a blended direction of zero, nothing left to look at).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/camera/CameraController.h"
#include "game/route/IObjective.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/route/path_follower.h"
#include "platform/route/route_path.h"

using namespace puff;

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

::testing::AssertionResult sameRotation(const Quat& a, const Quat& b) {
    if (!finite(a) || !finite(b)) return ::testing::AssertionFailure() << "rotation is not finite";
    const float deg = angleDeg(a, b);
    if (deg < 0.05f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << deg << " degrees";
}

// A straight road along +Z from the origin, the player on it with its route follower, arenas
// placed in code, and the rig on an object of its own.
class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        Scene& s = engine->scene();
        auto& road = s.createObject("Road");
        path = &road.add<RoutePath>();
        path->appendPoint({0, 0, 0});
        path->appendPoint({0, 0, 100});
        auto& player = s.createObject("Player");
        follower = &player.add<PathFollower>();
        follower->route = path;
        moving = &player.add<MovingController>();
        moving->spline = follower;
        rigObj = &s.createObject("Rig");
        rig = &rigObj->add<CameraController>();
        rig->moving = moving;
    }
    void TearDown() override {
        engine.reset();
        MovingController::PlayerIsAlive = nullptr;
    }

    // An arena at `at` with live objectives at the given offsets from it.
    MovingArena& arena(const Vec3& at, std::vector<Vec3> offsets) {
        auto& o = engine->scene().createObject("Arena");
        o.transform().setPosition(at);
        auto& a = o.add<MovingArena>();
        a.EnableInterstitial = false;
        for (const Vec3& off : offsets) {
            auto& e = engine->scene().createObject("Enemy");
            e.transform().setPosition(at + off);
            a.Objectives.push_back(&e.add<IObjective>());
        }
        moving->Objectives.push_back(&a);
        return a;
    }
    static void kill(MovingArena& a) {
        for (auto& o : a.Objectives) o->Alive = false;
    }
    // Rides past the start step, then puts the follower in the state a test needs.
    void riding(int nextArena) {
        engine->runFrames(1);
        moving->IsOnArena = false;
        moving->CurentArena = nextArena;
    }
    Quat rotation() const { return rigObj->transform().rotation(); }

    std::unique_ptr<Engine> engine;
    RoutePath* path = nullptr;
    PathFollower* follower = nullptr;
    MovingController* moving = nullptr;
    SceneObject* rigObj = nullptr;
    CameraController* rig = nullptr;
};

// ---------------------------------------------------------------- at an arena

TEST_F(CameraRig, AtAnArenaTurnsTowardsTheMeanOfTheLiveObjectivesWithTheAuthoredTilt) {
    auto& a = arena({2, 0, 10}, {{-2, 0, 0}, {2, 0, 0}, {0, 0, 30}});
    a.Objectives[2]->Alive = false;  // a dead one does not count towards the look point
    rig->DefDirY = -0.3f;
    rig->MoveSpeedPers = 6;  // a tenth of the way per 1/60 s frame
    const Quat target = lookRotation({1 / std::sqrt(26.0f), -0.3f, 5 / std::sqrt(26.0f)});

    engine->runFrames(1);  // the start step makes the first arena the actual one
    ASSERT_TRUE(moving->IsOnArena);
    EXPECT_TRUE(sameRotation(rotation(), nlerp(Quat(1, 0, 0, 0), target, 0.1f)));
    const Quat afterOne = rotation();
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rotation(), nlerp(afterOne, target, 0.1f)));

    rig->MoveSpeedPers = 60;  // the whole way in one frame
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rotation(), target));
}

TEST_F(CameraRig, AtAnArenaWithNothingAliveTheViewHolds) {
    auto& a = arena({0, 0, 10}, {{0, 0, 0}});
    kill(a);
    const Quat start = fromEulerDeg({10, 20, 0});
    rigObj->transform().setRotation(start);
    engine->runFrames(3);
    EXPECT_TRUE(sameRotation(rotation(), start));
}

TEST_F(CameraRig, AnArenaExactlyAtTheRigKeepsThePreviousTarget) {
    arena({0, 0, 10}, {{0, 0, 0}});
    rig->MoveSpeedPers = 6;
    rigObj->transform().setRotation(fromEulerDeg({0, 90, 0}));
    engine->runFrames(1);
    const Quat target = lookRotation({0, 0, 1});
    ASSERT_FALSE(sameRotation(rotation(), target));
    rigObj->transform().setPosition({0, 0, 10});  // on the look point: no way to look
    const Quat before = rotation();
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rotation(), nlerp(before, target, 0.1f)));
}

TEST_F(CameraRig, DeadPlayerSettlesIntoTheDeadOrientationEvenAtAnArena) {
    arena({0, 0, 10}, {{0, 0, 0}});
    auto& parent = engine->scene().createObject("Holder");
    parent.transform().setRotation(fromEulerDeg({0, 90, 0}));
    rigObj->transform().setParent(&parent.transform(), false);
    rig->DefoultRotationDead = {40, 0, 0};
    rig->MoveSpeedReturn = 60;
    bool alive = false;
    MovingController::PlayerIsAlive = [&] { return alive; };
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rigObj->transform().localRotation(), fromEulerDeg({40, 0, 0})));
}

TEST_F(CameraRig, RidingWithoutTheBlendReturnsToTheRestOrientation) {
    arena({0, 0, 50}, {{10, 0, 0}});
    rig->DefoultRotation = {15, -30, 0};
    rig->MoveSpeedReturn = 3;  // 5 % per frame
    riding(0);
    const Quat start = rigObj->transform().localRotation();
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rigObj->transform().localRotation(), nlerp(start, fromEulerDeg({15, -30, 0}), 0.05f)));
}

// ---------------------------------------------------------------- riding with the road blend

struct BlendCase {
    const char* label;
    Vec3 arenaAt;
    Vec3 enemyOffset;
    bool enemyAlive;
    Vec3 expectedDirection;  // before normalising
    float expectedRate;      // with MoveSpeedReturn 2 and MoveSpeedPers 10
};

class RoadBlend : public CameraRig, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RoadBlend, MixesTheRoadAheadWithTheArenasFacing) {
    const auto& c = GetParam();
    auto& a = arena(c.arenaAt, {c.enemyOffset});
    if (!c.enemyAlive) kill(a);
    rig->UsePartialSetter = true;
    rig->MoveSpeedReturn = 2;
    rig->MoveSpeedPers = 10;
    riding(0);
    const Quat start = rotation();
    engine->runFrames(1);
    // The road 20 units ahead of the player is (0, 0, 20): straight ahead of the rig.
    const Quat target = lookRotation(safeNormalize(c.expectedDirection));
    EXPECT_TRUE(sameRotation(rotation(), nlerp(start, target, c.expectedRate * kDt)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadBlend,
                         ::testing::Values(
                             // Far away: an even mix of ahead (0,0,1) and the arena's facing (1,0,0).
                             BlendCase{"farEvenMix", {0, 0, 50}, {10, 0, 0}, true, {0.5f, 0, 0.5f}, 2},
                             // 7.5 inside the 10 radius: the arena weighs 0.25, the rate rises a quarter of the way.
                             BlendCase{"insideRadius", {0, 0, 7.5f}, {10, 0, 0}, true, {0.25f, 0, 0.75f}, 4},
                             // The facing's height is dropped: the view stays level.
                             BlendCase{
                                 "levelView", {0, 0, 50}, {10, 10, 0}, true, {1 / std::sqrt(2.0f) * 0.5f, 0, 0.5f}, 2},
                             // Enemies all killed early: only the road counts.
                             BlendCase{"arenaCleared", {0, 0, 50}, {10, 0, 0}, false, {0, 0, 1}, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CameraRig, OnAClearedArenaTheBlendIsZeroAndThePreviousTargetStays) {
    auto& a = arena({0, 0, 50}, {{10, 0, 0}});
    rig->UsePartialSetter = true;
    rig->MoveSpeedReturn = rig->MoveSpeedPers = 6;
    riding(0);
    engine->runFrames(1);
    const Quat target = lookRotation(safeNormalize(Vec3{0.5f, 0, 0.5f}));
    kill(a);
    rigObj->transform().setPosition({0, 0, 50});  // on the arena: all of its (zero) pull
    const Quat before = rotation();
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rotation(), nlerp(before, target, 0.1f)));
}

TEST_F(CameraRig, AfterTheLastArenaTheRigStopsTurning) {
    arena({0, 0, 50}, {{10, 0, 0}});
    rig->UsePartialSetter = true;
    riding(1);  // one past the only arena
    const Quat start = fromEulerDeg({0, 70, 0});
    rigObj->transform().setRotation(start);
    engine->runFrames(3);
    EXPECT_TRUE(sameRotation(rotation(), start));
    moving->CurentArena = -1;
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rotation(), start));
}

TEST_F(CameraRig, APathWithoutLengthLooksFromWhereTheFollowerStands) {
    for (float adding : {20.0f, 0.0f}) {
        SCOPED_TRACE(adding);
        auto& flat = engine->scene().createObject("FlatRoad").add<RoutePath>();
        flat.appendPoint({5, 0, 5});
        flat.appendPoint({5, 0, 5});
        ASSERT_EQ(flat.length(), 0.0f);
        follower->setPath(&flat);
        moving->Objectives.clear();
        arena({-50, 0, 0}, {{0, 0, 10}});  // faces +Z from far away
        rig->UsePartialSetter = true;
        rig->AddingDistance = adding;
        rig->MoveSpeedReturn = 60;
        rigObj->transform().setRotation(Quat(1, 0, 0, 0));
        riding(static_cast<int>(moving->Objectives.size()) - 1);
        engine->runFrames(1);
        const Vec3 dB = safeNormalize(Vec3{5, 0, 5});
        const Vec3 expected = safeNormalize(dB + (Vec3{0, 0, 1} - dB) * 0.5f);
        EXPECT_TRUE(sameRotation(rotation(), lookRotation(expected)));
    }
}

// ---------------------------------------------------------------- what the rig reads

TEST_F(CameraRig, WithoutAnAuthoredFollowerItReadsTheScenesRouteFollower) {
    arena({0, 0, 10}, {{0, 0, 0}});
    rig->moving = nullptr;
    rig->MoveSpeedPers = 60;
    rigObj->transform().setRotation(fromEulerDeg({0, 90, 0}));
    engine->runFrames(1);
    EXPECT_TRUE(sameRotation(rotation(), lookRotation({0, 0, 1})));
}

TEST_F(CameraRig, WithoutARouteFollowerOrItsPartsNothingMoves) {
    arena({0, 0, 10}, {{0, 0, 0}});
    rig->UsePartialSetter = true;
    riding(0);
    const Quat start = fromEulerDeg({0, 33, 0});
    rigObj->transform().setRotation(start);
    moving->spline = nullptr;  // the road blend has no path to look along
    engine->runFrames(2);
    EXPECT_TRUE(sameRotation(rotation(), start));

    moving->IsOnArena = true;
    moving->ActualArena = nullptr;  // at an arena that is gone
    engine->runFrames(2);
    EXPECT_TRUE(sameRotation(rotation(), start));

    engine->scene().destroy(moving->object());
    engine->runFrames(2);
    EXPECT_TRUE(sameRotation(rotation(), start));
}

}  // namespace
