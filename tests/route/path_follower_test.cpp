/*
 * Checks how a follower moves an object along a path of points and which points it reports on the
 * way. A shared fixture builds an engine, a road and a player, and records each reported index. A
 * test lays out points, sets path, speed and position, starts the ride and runs a fixed number of
 * frames. The distances rest on a frame of 1/60 s, so a speed of 300 covers 5 m per frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/route/path_follower.h"
#include "platform/route/route_path.h"

using namespace puff;

namespace {

// The engine is declared first because the references below bind to objects created in its scene.
struct Ride {
    Engine engine;
    SceneObject& road = engine.scene().createObject("Road");
    RoutePath& path = road.add<RoutePath>();
    SceneObject& player = engine.scene().createObject("Player");
    PathFollower& follower = player.add<PathFollower>();
    std::vector<int> reached;

    Ride() {
        // The event's point is compared with the path set at that moment, so a handler that
        // switches paths must run after this one.
        follower.controlPointReached.add([this](const ControlPointEvent& e) {
            reached.push_back(e.index);
            EXPECT_EQ(&e.point, follower.path()->pointObject(e.index));
        });
    }
    // Points along +Z at these distances.
    void points(std::initializer_list<float> zs) {
        for (float z : zs) path.appendPoint({0, 0, z});
    }
};

}  // namespace

class ControlPointOrder : public ::testing::TestWithParam<float> {};

TEST_P(ControlPointOrder, EveryPointIsReportedOnceInOrder) {
    Ride r;
    // Close points (0.1 m apart at the start) and a long stretch.
    r.points({0, 0.1f, 0.2f, 0.3f, 5, 5.05f, 12, 30});
    r.follower.setPath(&r.path);
    // At 5 a frame covers about 0.08 m, less than the gap between the close points; at 50 it
    // covers about 0.83 m and passes three of them at once.
    r.follower.speed = GetParam();
    r.follower.play();
    int ends = 0;
    r.follower.endReached.add([&] { ++ends; });
    // Ten seconds, while the 30 m take 6 s at the slower speed, so the remaining frames would show
    // a repeated end or point.
    r.engine.runFrames(600);
    EXPECT_EQ(r.reached, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));  // the start point is where it stood
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(r.follower.isPlaying());
    EXPECT_EQ(r.follower.relPos(), 1.0f);
    EXPECT_NEAR(r.player.transform().position().z, 30, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ControlPointOrder, ::testing::Values(5.0f, 50.0f));

TEST(PathFollower, ManyPointsInOneFrameAreReportedInOrderWithTheObjectOnEach) {
    Ride r;
    r.points({0, 1, 2, 3, 4, 20});
    r.follower.setPath(&r.path);
    r.follower.speed = 300;  // 5 m in one frame
    std::vector<float> zs;
    // Reads the position inside the handler: the object must already stand on the reported point,
    // not at the frame's final 5 m.
    r.follower.controlPointReached.add(
        [&](const ControlPointEvent&) { zs.push_back(r.player.transform().position().z); });
    r.follower.play();
    r.engine.runFrames(1);
    EXPECT_EQ(r.reached, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(zs.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(zs[i], static_cast<float>(i + 1), 1e-4f);
    EXPECT_NEAR(r.player.transform().position().z, 5, 1e-3f);
}

TEST(PathFollower, PausedAtAPointStopsThereAndResumesWithoutRepeatingIt) {
    Ride r;
    r.points({0, 1, 1.5f, 2, 10});
    r.follower.setPath(&r.path);
    r.follower.speed = 120;  // 2 m per frame: would pass 1, 1.5 and 2 in the first frame
    r.follower.controlPointReached.add([&](const ControlPointEvent& e) {
        if (e.index == 1) r.follower.pause();
    });
    r.follower.play();
    r.engine.runFrames(3);
    EXPECT_EQ(r.reached, (std::vector<int>{1}));
    EXPECT_NEAR(r.player.transform().position().z, 1, 1e-5f);
    EXPECT_FALSE(r.follower.isPlaying());
    r.follower.play();
    // From 1 m the next 2 m end at 3 m, passing the points at 1.5 and 2 but not the one at 10.
    r.engine.runFrames(1);
    EXPECT_EQ(r.reached, (std::vector<int>{1, 2, 3}));
}

TEST(PathFollower, SettingPositionOrPathReportsNothing) {
    Ride r;
    r.points({0, 2, 4, 6, 8, 10});
    SceneObject& other = r.engine.scene().createObject("Other");
    auto& path2 = other.add<RoutePath>();
    for (float z : {0.0f, 5.0f, 10.0f}) path2.appendPoint({3, 0, z});

    r.follower.setPath(&r.path);
    r.follower.setRelPos(0.75f);  // jumps over points 1..3
    // Playback was never started, yet the set position still shows on the object: 0.75 of 10 m is
    // 7.5.
    r.engine.runFrames(2);
    EXPECT_NEAR(r.player.transform().position().z, 7.5f, 1e-4f);
    r.follower.setPath(&path2);
    r.follower.setRelPos(0.9f);
    r.engine.runFrames(2);
    EXPECT_TRUE(r.reached.empty());
    EXPECT_EQ(r.follower.path(), &path2);
    EXPECT_NEAR(r.player.transform().position().x, 3, 1e-4f);

    // A handler that switches the road mid-movement ends that frame's movement on the old road.
    r.follower.setPath(&r.path);
    r.follower.setRelPos(0);
    r.follower.speed = 300;
    r.follower.controlPointReached.add([&](const ControlPointEvent& e) {
        if (e.index == 1 && r.follower.path() == &r.path) {
            // Point 1 is 2 m into a 5 m step; the other 3 m are dropped, so the position stays at
            // exactly 0.5 on the new road.
            r.follower.setRelPos(0.5f);
            r.follower.setPath(&path2);
        }
    });
    r.follower.play();
    r.engine.runFrames(1);
    EXPECT_EQ(r.reached, (std::vector<int>{1}));
    EXPECT_EQ(r.follower.relPos(), 0.5f);
    r.engine.runFrames(1);  // 5 m further on the 10 m road: its end point
    EXPECT_EQ(r.reached, (std::vector<int>{1, 2}));
}

TEST(PathFollower, MovesOnGameTimeAndFacesAlongThePath) {
    Ride r;
    r.points({0, 100});
    r.path.appendPoint({100, 0, 100});
    r.follower.setPath(&r.path);
    r.follower.speed = 6;
    r.follower.play();
    r.engine.runFrames(60);
    EXPECT_NEAR(r.player.transform().position().z, 6, 1e-3f);
    EXPECT_NEAR(glm::length(r.player.transform().forward() - kForward), 0, 1e-4f);
    r.engine.scene();
    puff::Time::setScale(0.2f);
    r.engine.runFrames(60);
    // One second at scale 0.2 adds 6 * 0.2 = 1.2 m to the first 6 m.
    EXPECT_NEAR(r.player.transform().position().z, 7.2f, 1e-3f);
    puff::Time::setScale(0);
    r.engine.runFrames(60);
    EXPECT_NEAR(r.player.transform().position().z, 7.2f, 1e-3f);
}

TEST(PathFollower, StartsPausedAtItsStartPosition) {
    Ride r;
    r.points({0, 10});
    // Set through the fields alone, without setPath or play; running the engine places the object
    // at 0.3 of 10 m.
    r.follower.route = &r.path;
    r.follower.startPosition = 0.3f;
    r.engine.runFrames(5);
    EXPECT_FALSE(r.follower.isPlaying());
    EXPECT_NEAR(r.player.transform().position().z, 3, 1e-4f);
}

TEST(PathFollower, RidingBackwardsReportsPointsInReverseAndStopsAtTheStart) {
    Ride r;
    r.points({0, 2, 4, 6});
    r.follower.setPath(&r.path);
    r.follower.setRelPos(1);
    // One metre back per frame, so ten frames are more than the 6 m need. Point 3, where the ride
    // begins, is not reported, but point 0 is, and the start counts as the end reached.
    r.follower.speed = -60;
    int ends = 0;
    r.follower.endReached.add([&] { ++ends; });
    r.follower.play();
    r.engine.runFrames(10);
    EXPECT_EQ(r.reached, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(r.follower.relPos(), 0.0f);
}
