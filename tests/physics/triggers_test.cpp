// Trigger enter, stay and exit for things moved by their transform (a path follower moves
// the player that way), by a kinematic body, and by the simulation.
#include <ostream>

#include "platform/core/value_type.h"
#include "tests/physics/physics_test_support.h"

namespace puff::testing {

// Moves its object along +X on every physics tick, as a path follower would.
class Slider final : public Behaviour {
    PUFF_TYPE(Slider)
public:
    static void describe(Schema<Slider>&) {}
    float step = 0.1f;
    void onPhysicsTick() override { transform().translate({step, 0, 0}); }
};
PUFF_DEFINE(Slider, Behaviour)

namespace {

enum class Mover { TransformOnly, KinematicBody, DynamicBody };
void PrintTo(Mover v, std::ostream* os) {
    const char* names[] = {"TransformOnly", "KinematicBody", "DynamicBody"};
    *os << names[static_cast<int>(v)];
}

class TriggerStay : public PhysicsTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerStay, EnterOnceStayEveryTickInsideExitOnce) {
    SceneObject& volume = object("volume", {5, 0, 0});
    box(volume, {2, 2, 2}).setTrigger(true);
    auto& volumeEars = volume.add<Recorder>();
    SceneObject& g = object("ground", {5, -1.5f, 0});
    box(g, {10, 1, 10});  // static ground overlapping the static trigger: never reported

    SceneObject& mover = object("mover", {0, 0, 0});
    box(mover, {0.5f, 0.5f, 0.5f});
    if (GetParam() == Mover::DynamicBody) {
        body(mover, 1, false).setVelocity({5, 0, 0});
    } else {
        if (GetParam() == Mover::KinematicBody) body(mover).setKinematic(true);
        mover.add<Slider>();
    }
    auto& ears = mover.add<Recorder>();

    ticks(100);
    EXPECT_GT(mover.transform().position().x, 9);
    ASSERT_EQ(ears.count("enter"), 1);
    ASSERT_EQ(ears.count("exit"), 1);
    EXPECT_EQ(volumeEars.count("enter"), 1);
    EXPECT_EQ(volumeEars.count("exit"), 1);
    long enter = 0, exit = 0;
    std::vector<long> stays;
    for (const Heard& h : ears.heard) {
        EXPECT_EQ(h.other, "volume");
        if (h.kind == "enter") enter = h.tick;
        if (h.kind == "exit") exit = h.tick;
        if (h.kind == "stay") stays.push_back(h.tick);
    }
    // Inside while |x - 5| < 1.25 at 0.1 per tick: about 25 ticks.
    EXPECT_GE(stays.size(), 22u);
    EXPECT_LE(stays.size(), 27u);
    ASSERT_FALSE(stays.empty());
    EXPECT_EQ(stays.front(), enter + 1);
    EXPECT_EQ(stays.back(), exit - 1);
    for (std::size_t i = 1; i < stays.size(); ++i) EXPECT_EQ(stays[i], stays[i - 1] + 1) << "once per tick";
    EXPECT_EQ(volumeEars.count("stay"), static_cast<int>(stays.size()));
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerStay,
                         ::testing::Values(Mover::TransformOnly, Mover::KinematicBody, Mover::DynamicBody));

TEST_F(PhysicsTest, TriggerUnderABodyTellsTheBodyObjectAndKeepsItsOwnLayer) {
    SceneObject& player = object("player", {0, 0, 0});
    body(player).setKinematic(true);
    box(player, {0.5f, 1, 0.5f});
    SceneObject& sensor = object("sensor", {0, 0, 0}, &player.transform());
    sensor.layer = Layers::number("Water");
    sphere(sensor, 1).setTrigger(true);
    auto& playerEars = player.add<Recorder>();
    SceneObject& post = object("post", {3, 0, 0});
    box(post, {0.2f, 2, 0.2f});
    player.add<Slider>().step = 0.05f;

    ticks(120);
    // The sensor's sphere reaches the post first; both colliders of the player are told.
    ASSERT_GE(playerEars.heard.size(), 1u);
    EXPECT_EQ(playerEars.heard.front().kind, "enter");
    EXPECT_EQ(playerEars.heard.front().other, "post");
    EXPECT_EQ(sensor.get<SphereCollider>()->attachedRigidbody(), player.get<RigidBody>());
    for (const Heard& h : playerEars.heard)
        EXPECT_NE(h.kind, "contact") << "a kinematic box and a static post never touch";
    EXPECT_EQ(playerEars.count("enter"), 1);
    EXPECT_EQ(playerEars.count("exit"), 1);
}

}  // namespace
}  // namespace puff::testing
