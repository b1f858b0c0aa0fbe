// Ray casts and sphere overlaps filter by their own mask, not by the collision matrix; hit
// boxes on "NoCollision" are found although they touch nothing.
#include <algorithm>

#include "tests/physics/physics_test_support.h"

namespace puff::testing {
namespace {

class Queries : public PhysicsTest {};

// The nearer box is on the default layer and the farther on "NoCollision". The mask decides which
// of them the ray can see, so a closer collider outside the mask must not block it.
TEST_F(Queries, RaySkipsACloserBodyOnAnotherLayer) {
    SceneObject& near = object("near", {0, 0, 3});
    box(near, {1, 1, 1});
    body(near, 1, false);
    SceneObject& far = object("far", {0, 0, 8});
    far.layer = Layers::number("NoCollision");
    box(far, {1, 1, 1});

    // No tick has run yet, so queries must find colliders where they were just placed. The near
    // box is centred at z = 3 and is 1 deep, so its face is at 2.5.
    auto any = Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(any);
    EXPECT_EQ(&any->collider->object(), &near);
    EXPECT_NEAR(any->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(any->normal.z, -1, 1e-3f);

    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 5}, kInfinity, Layers::mask({"NoCollision"}));
    ASSERT_TRUE(hit) << "direction need not be unit, distance may be infinite";
    EXPECT_EQ(&hit->collider->object(), &far);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 7.5f, 1e-3f);

    // The far box's face is at 8 - 0.5 = 7.5, just past the limit of 7.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 7, Layers::mask({"NoCollision"}))) << "beyond maxDistance";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0})) << "a zero direction finds nothing";

    // Results are expected nearest first. With no mask given, the "NoCollision" layer is searched
    // too.
    auto all = Physics::raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0].collider->object(), &near);
    EXPECT_EQ(&all[1].collider->object(), &far);
}

// A hit box on a child of the bone belongs to the bone's body for queries, yet it neither stops
// other bodies nor pushes the collider it overlaps.
TEST_F(Queries, HitBoxUnderABoneIsFoundButTouchesNothing) {
    ground();
    SceneObject& bone = object("bone", {0, 3, 0});
    box(bone, {0.4f, 0.4f, 0.4f});
    // Without gravity the bone has no reason to move, so any shift in its height would come from
    // the hit box.
    RigidBody& bone_body = body(bone, 2, false);
    SceneObject& hitBox = object("hitBox", {0, 0, 0}, &bone.transform());
    hitBox.layer = Layers::number("NoCollision");
    box(hitBox, {1, 1, 1});

    // A ball dropped through the hit box (but beside the bone's own collider) falls on.
    SceneObject& ball = object("ball", {0.45f, 4.5f, 0});
    // The ball spans x from 0.41 to 0.49: inside the hit box, which reaches 0.5, and clear of the
    // bone's box, which ends at 0.2.
    sphere(ball, 0.04f);
    body(ball);
    auto& ballEars = ball.add<Recorder>();
    ticks(60);

    EXPECT_LT(ball.transform().position().y, 0.1f) << "the ball fell through the hit box";
    // The landing on the ground is the one contact, so the hit box reported none.
    EXPECT_EQ(ballEars.count("contact"), 1);
    EXPECT_EQ(ballEars.heard.front().other, "ground");
    EXPECT_NEAR(bone.transform().position().y, 3, 1e-3f) << "the hit box did not push its own bone";
    // The hit box has no body of its own; the one found is on its parent.
    EXPECT_EQ(hitBox.get<BoxCollider>()->attachedRigidbody(), &bone_body);

    auto hit = Physics::raycast({0, 3, -5}, {0, 0, 1}, kInfinity, Layers::mask({"NoCollision"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &hitBox);
    EXPECT_EQ(hit->rigidbody, &bone_body);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);

    // It rides with the bone.
    bone.transform().setPosition({5, 3, 0});
    // No tick lies between moving the bone and this ray, so the query itself must take in the new
    // position.
    hit = Physics::raycast({5, 3, -5}, {0, 0, 1}, kInfinity, Layers::mask({"NoCollision"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &hitBox);
}

// Three boxes in a row on the ray, the middle one a trigger. The list of names shows at once which
// were found and in what order.
TEST_F(Queries, InactiveDisabledAndTriggerColliders) {
    SceneObject& a = object("a", {0, 0, 2});
    BoxCollider& ca = box(a, {1, 1, 1});
    SceneObject& t = object("t", {0, 0, 4});
    box(t, {1, 1, 1}).setTrigger(true);
    SceneObject& c = object("c", {0, 0, 6});
    box(c, {1, 1, 1});

    // Runs the same ray over all layers with the given trigger rule and returns the object names
    // in order of distance.
    auto names = [&](QueryTriggers q) {
        std::vector<std::string> out;
        for (auto& h : Physics::raycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, LayerMask::all(), q))
            out.push_back(h.collider->object().name);
        return out;
    };
    EXPECT_EQ(names(QueryTriggers::Include), (std::vector<std::string>{"a", "t", "c"}))
        << "triggers are included by default";
    EXPECT_EQ(names(QueryTriggers::Ignore), (std::vector<std::string>{"a", "c"}));

    // Two ways out of the queries: one collider switched off, and a whole object made inactive.
    ca.setEnabled(false);
    c.setActive(false);
    EXPECT_EQ(names(QueryTriggers::Include), (std::vector<std::string>{"t"}));
    // The sphere is centred on the disabled box and ends at z = 3, short of the trigger that
    // starts at 3.5, so nothing is left to find.
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 2}, 1).empty());
    ca.setEnabled(true);
    // "c" is still inactive, so only "a" comes back.
    EXPECT_EQ(names(QueryTriggers::Include), (std::vector<std::string>{"a", "t"}));
}

// The query sphere spans x from -0.5 to 1.5 and touches three colliders of one body. Each must be
// listed once, neither merged into one entry for the body nor repeated.
TEST_F(Queries, OverlapReportsEveryColliderOfABodyOnce) {
    SceneObject& root = object("root", {0, 0, 0});
    body(root, 1, false);
    box(root, {1, 1, 1});
    SceneObject& arm = object("arm", {1, 0, 0}, &root.transform());
    box(arm, {0.5f, 0.5f, 0.5f});
    SceneObject& hitBox = object("hitBox", {0, 0, 0}, &root.transform());
    hitBox.layer = Layers::number("NoCollision");
    sphere(hitBox, 0.8f);
    SceneObject& away = object("away", {10, 0, 0});
    box(away, {1, 1, 1});

    auto found = Physics::overlapSphere({0.5f, 0, 0}, 1);
    std::vector<std::string> names;
    for (auto* c : found) names.push_back(c->object().name);
    // Sorted because the order of overlap results is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"arm", "hitBox", "root"}));

    auto hits = Physics::overlapSphere({0.5f, 0, 0}, 1, Layers::mask({"NoCollision"}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->object(), &hitBox);
    // This sphere covers x from 4 to 6, between the arm's end at 1.25 and the far box's start at
    // 9.5.
    EXPECT_TRUE(Physics::overlapSphere({5, 0, 0}, 1).empty());
}

// Uses a plain TEST because the fixture would create a world. Queries without a world must return
// nothing, and a world made later has to pick up colliders that already exist.
TEST(QueriesWithoutWorld, FindNothingAndALaterWorldSeesLiveColliders) {
    Engine engine;
    SceneObject& a = engine.scene().createObject("a");
    a.transform().setPosition({0, 0, 2});
    a.add<BoxCollider>();
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    {
        // Created after the collider and gone at the end of this block, after which queries find
        // nothing again.
        PhysicsWorld world;
        EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    }
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    a.get<BoxCollider>()->setSize({2, 2, 2});  // harmless without a world
}

}  // namespace
}  // namespace puff::testing
