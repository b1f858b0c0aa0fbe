// Bodies and transforms kept in step both ways, the world frozen and slowed by the time
// scale, stripped bodies leaving colliders behind, and swept collision for fast bodies.
#include <functional>
#include <ostream>

#include "tests/physics/physics_test_support.h"

namespace puff::testing {
namespace {

// Fixture for the tests on bodies, transforms and time; the parameterised shape and sweep suites
// build on it.
class Sync : public PhysicsTest {};

// Game time is real time multiplied by the scale, and the world takes one step for each 0.02 s of
// it. Thirty frames of 1/60 s are 0.5 s: at scale 0 that gives no steps, at 0.2 it gives 0.1 s or
// 5 steps, and at 1 it gives 25 more, 30 in total.
TEST_F(Sync, TimeScaleZeroFreezesTheWorldAndAFifthSlowsIt) {
    ground();
    SceneObject& ball = object("ball", {0, 5, 0});
    sphere(ball, 0.25f);
    body(ball);
    Time::setScale(0);
    engine.runFrames(30, 1.0 / 60.0);
    EXPECT_EQ(world.stats().steps, 0);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 5);
    Time::setScale(0.2f);
    engine.runFrames(30, 1.0 / 60.0);
    EXPECT_EQ(world.stats().steps, 5);
    const float slowDrop = 5 - ball.transform().position().y;
    Time::setScale(1);
    engine.runFrames(30, 1.0 / 60.0);
    EXPECT_EQ(world.stats().steps, 30);
    // The drop grows with about the square of the steps. Thirty against five is roughly 36 times
    // as far, so a factor of 10 leaves plenty of room.
    EXPECT_GT(5 - ball.transform().position().y, slowDrop * 10);
}

// Covers both directions: a step writes the body's position to the transform, and a transform
// moved by hand carries the body along. A kinematic body moved this way must also push what it
// meets.
TEST_F(Sync, MovedTransformsTeleportBodiesAndKinematicBodiesPush) {
    SceneObject& puck = object("puck", {0, 0, 0});
    sphere(puck, 0.25f);
    RigidBody& rb = body(puck, 1, false);
    rb.setVelocity({3, 0, 0});
    ticks(10);
    // 3 units per second over 10 ticks of 0.02 s is 0.6.
    EXPECT_NEAR(puck.transform().position().x, 0.6f, 1e-3f) << "the simulation writes the transform";
    puck.transform().setPosition({0, 10, 0});
    ticks(10);
    EXPECT_NEAR(puck.transform().position().x, 0.6f, 1e-3f) << "teleported, velocity kept";
    EXPECT_NEAR(puck.transform().position().y, 10, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 3, 1e-3f);

    // Added this late because the puck began at y = 0 and would have started inside the ground. By
    // now it is up at y = 10.
    ground();
    SceneObject& crate = object("crate", {2, 0.25f, 0});
    box(crate, {0.5f, 0.5f, 0.5f});
    RigidBody& crateBody = body(crate);
    SceneObject& paddle = object("paddle", {0, 0.5f, 0});
    box(paddle, {0.2f, 1, 2});
    body(paddle).setKinematic(true);
    for (int i = 0; i < 40; ++i) {
        // Moved a little before each tick, 0.05 per 0.02 s or 2.5 units per second, so the paddle
        // meets the crate at a speed instead of appearing inside it.
        paddle.transform().translate({0.05f, 0, 0});
        ticks(1);
    }
    // The paddle ends at x = 2 with its face at 2.1. A crate 0.5 wide in front of it must be
    // centred at 2.35 or beyond.
    EXPECT_GT(crate.transform().position().x, 2.3f) << "pushed by the kinematic paddle";
    EXPECT_GT(crateBody.velocity().x, 0.5f);
}

// A held syringe is a kinematic body under a moving parent. Releasing, detaching and pushing it in
// one go, with no tick between, must leave it with the push alone and none of the hand's speed.
TEST_F(Sync, AKinematicBodyInAMovingHandIsThrownByOneImpulse) {
    SceneObject& hand = object("hand", {0, 1, 0});
    SceneObject& syringe = object("syringe", {0, 0, 0.2f}, &hand.transform());
    box(syringe, {0.05f, 0.05f, 0.3f});
    RigidBody& rb = body(syringe, 0.1f, false);
    rb.setKinematic(true);
    for (int i = 0; i < 10; ++i) {
        hand.transform().translate({0, 0.05f, 0});  // the arm swings up
        ticks(1);
    }
    // Ten moves of 0.05 raise the hand from 1 to 1.5.
    EXPECT_NEAR(syringe.transform().position().y, 1.5f, 1e-4f) << "held: follows the hand";
    rb.addForce({0, 0, 1}, ForceMode::Impulse);
    // 0.05 per tick of 0.02 s is 2.5 units per second.
    EXPECT_NEAR(rb.velocity().y, 2.5f, 1e-3f) << "a kinematic body reports how its transform moves";
    EXPECT_EQ(rb.velocity().z, 0) << "forces do nothing while kinematic";
    // As the syringe's launch does it, all in one call.
    rb.setKinematic(false);
    // Detached with its world position kept, so it starts its flight where the hand held it.
    syringe.transform().setParent(nullptr, true);
    // An impulse of 2 on a mass of 0.1 gives a speed of 20.
    rb.addForce({0, 0, 2}, ForceMode::Impulse);
    // Until the next step takes the change in, the body reads what it will move at, so a
    // velocity worked out from it (a muscle's drive) keeps the push.
    EXPECT_NEAR(rb.velocity().z, 20, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-3f) << "let go, it starts at rest";
    // Writing back the value just read must not lose the impulse that is still waiting for the
    // next step.
    rb.setVelocity(rb.velocity());
    ticks(1);
    EXPECT_NEAR(rb.velocity().z, 20, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-3f) << "nothing left of the hand's motion";
    const float z = syringe.transform().position().z;
    // Moves the former parent to prove that the syringe no longer follows it.
    hand.transform().translate({0, 1, 0});
    ticks(1);
    // One tick at 20 units per second is 0.4.
    EXPECT_NEAR(syringe.transform().position().z, z + 0.4f, 1e-3f);
    EXPECT_NEAR(syringe.transform().position().y, 1.5f, 1e-3f) << "free of the hand";
}

// Destroying just the body must leave its colliders in the world, attached to no body and placed
// by their transforms.
TEST_F(Sync, CollidersLeftByADestroyedBodyFollowTheirTransform) {
    SceneObject& carrier = object("carrier", {0, 0, 0});
    SceneObject& syringe = object("syringe", {0, 2, 0}, &carrier.transform());
    box(syringe, {0.1f, 0.1f, 0.6f});
    RigidBody& rb = body(syringe, 0.1f, false);
    SceneObject& keep = object("keep", {0, 0, 0.2f}, &syringe.transform());
    keep.layer = Layers::number("StuckSyringe");
    BoxCollider& kept = box(keep, {0.1f, 0.1f, 0.1f});
    ticks(1);
    EXPECT_EQ(kept.attachedRigidbody(), &rb);
    // Destroys the body component; the object and its box stay.
    scene().destroy(rb);
    // The checks on the detached collider come after a tick.
    ticks(1);
    EXPECT_EQ(kept.attachedRigidbody(), nullptr);

    carrier.transform().setPosition({4, 0, 0});
    // The syringe's own box reaches z = 0.3 and would be hit first, so the mask picks out the
    // smaller one, whose face is at 0.2 + 0.05 = 0.25. The carrier was moved without a tick, so
    // the query has to see the new place.
    auto hit = Physics::raycast({4, 2, 5}, {0, 0, -1}, kInfinity, Layers::mask({"StuckSyringe"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &keep);
    EXPECT_NEAR(hit->point.z, 0.25f, 5e-3f);
    EXPECT_EQ(hit->rigidbody, nullptr);
    ticks(5);
    EXPECT_NEAR(syringe.transform().position().y, 2, 1e-4f) << "no body: nothing falls";
}

// One way of building a collider, with the place where the test ray must meet it.
struct ShapeCase {
    const char* what;
    std::function<void(SceneObject&)> make;
    float hitZ;  // where a ray along +Z from z = -5 meets the shape
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class Shapes : public Sync, public ::testing::WithParamInterface<ShapeCase> {};

// The ray comes from z = -5 along the z axis, so the hit position gives the size of the shape on
// that side. No tick runs, so sizes and scales must take effect at once.
TEST_P(Shapes, FollowTheirSizesAxesAndTheObjectScale) {
    SceneObject& o = object("o", {0, 0, 0});
    GetParam().make(o);
    auto hit = Physics::raycast({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(hit) << GetParam().what;
    EXPECT_NEAR(hit->point.z, GetParam().hitZ, 0.01f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Shapes,
    ::testing::Values(ShapeCase{"sphere scaled twice",
                                [](SceneObject& o) {
                                    o.add<SphereCollider>().setRadius(0.5f);
                                    // Set after the collider was added, so a later change of scale
                                    // must reach it: radius 0.5 * 2 = 1.
                                    o.transform().setLocalScale({2, 2, 2});
                                },
                                -1},
                      ShapeCase{"box stretched along z",
                                [](SceneObject& o) {
                                    o.add<BoxCollider>();
                                    // A new box is 1 deep; stretched by 3 it reaches 1.5 each way.
                                    o.transform().setLocalScale({1, 1, 3});
                                },
                                -1.5f},
                      ShapeCase{"box off centre",
                                [](SceneObject& o) {
                                    // Centred at -1 and half a unit deep on each side, so its face
                                    // is at -1.5.
                                    o.add<BoxCollider>().setCenter({0, 0, -1});
                                },
                                -1.5f},
                      ShapeCase{"capsule along z",
                                [](SceneObject& o) {
                                    auto& c = o.add<CapsuleCollider>();
                                    c.setRadius(0.25f);
                                    c.setHeight(2);
                                    // Axis 2 is z. The height includes the round ends, so a height
                                    // of 2 reaches 1 each way; with the caps added on top the hit
                                    // would be at -1.25.
                                    c.setDirection(2);
                                },
                                -1},
                      ShapeCase{"capsule upright",
                                [](SceneObject& o) {
                                    auto& c = o.add<CapsuleCollider>();
                                    c.setRadius(0.25f);
                                    // With no direction set the capsule stands upright, so the ray
                                    // meets its side at the radius and the height doesn't matter.
                                    c.setHeight(2);
                                },
                                -0.25f},
                      ShapeCase{
                          "convex hull of a cube",
                          [](SceneObject& o) {
                              std::vector<Vec3> pts;
                              // The low three bits of i pick the sign of x, y and z, which gives
                              // all eight corners: i = 5 is binary 101, so (0.5, -0.5, 0.5).
                              for (int i = 0; i < 8; ++i)
                                  pts.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
                              o.add<MeshCollider>().setPoints(pts);
                          },
                          -0.5f}));

// Gravity is on and a spin is applied, so height and rotation hold only because they are frozen.
// The free x axis must still move: 2 units per second over 25 ticks of 0.02 s is 1.
TEST_F(Sync, FrozenAxesStayPut) {
    SceneObject& o = object("o", {0, 5, 0});
    sphere(o, 0.25f);
    RigidBody& rb = body(o);
    rb.setConstraints(Freeze::PositionY | Freeze::Rotation);
    rb.addForce({2, 0, 0}, ForceMode::VelocityChange);
    rb.addTorque({0, 5, 0}, ForceMode::VelocityChange);
    ticks(25);
    EXPECT_NEAR(o.transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-3f);
    // The quaternion takes w first, so this one is no rotation.
    EXPECT_LT(angleDeg(o.transform().rotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

// A detection mode and whether the wall must stop the needle in it.
struct SweepCase {
    CollisionDetection mode;
    bool stopped;
};
void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << (c.mode == CollisionDetection::Continuous ? "continuous" : "discrete");
}

class Sweep : public Sync, public ::testing::WithParamInterface<SweepCase> {};

// A needle fast enough to be in front of the wall in one step and behind it in the next. Checking
// positions step by step misses the wall; sweeping the path between them finds it.
TEST_P(Sweep, FastThinBodiesOnlyStopAtAThinWallWhenSwept) {
    SceneObject& wall = object("wall", {0, 0, 5});
    box(wall, {4, 4, 0.05f});
    SceneObject& needle = object("needle", {0, 0, 0});
    box(needle, {0.05f, 0.05f, 0.3f});
    RigidBody& rb = body(needle, 0.05f, false);
    rb.setCollisionDetection(GetParam().mode);
    // Two units per tick puts the centre at z = 2, 4 and 6. The needle is 0.3 long, so at 4 it
    // ends at 4.15 and at 6 it begins at 5.85, and the wall between 4.975 and 5.025 is not touched
    // at either.
    rb.setVelocity({0, 0, 100});
    auto& ears = needle.add<Recorder>();
    ticks(10);
    if (GetParam().stopped) {
        EXPECT_LT(needle.transform().position().z, 5);
        EXPECT_EQ(ears.count("contact"), 1);
    } else {
        // Unhindered, ten ticks carry it to about 20.
        EXPECT_GT(needle.transform().position().z, 10);
    }
}

// The discrete case is the control: it shows that the needle really is fast enough to pass, so the
// stop in the other case comes from sweeping.
INSTANTIATE_TEST_SUITE_P(Modes, Sweep,
                         ::testing::Values(SweepCase{CollisionDetection::Discrete, false},
                                           SweepCase{CollisionDetection::Continuous, true}));

}  // namespace
}  // namespace puff::testing
