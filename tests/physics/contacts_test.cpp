// Contact begin: who is told, the relative velocity (other minus self), the points, pairs
// that ignore each other, and changes made from inside the callbacks.
#include <ostream>

#include "tests/physics/physics_test_support.h"

namespace puff::testing {
namespace {

// Fixture for the contact tests. It adds nothing to PhysicsTest but gives these tests their own
// suite name and a base for the two parameterised suites below.
class Contacts : public PhysicsTest {};

// The body sits on the parent and the sphere on a child, so a contact has to be reported to the
// recorders of both objects. Relative velocity is other minus self: the ball falls at -5 and the
// ground is still, so the ball's side reads 0 - (-5) = 5 and the ground's side reads -5.
TEST_F(Contacts, RelativeVelocityIsOtherMinusSelfAndBothObjectsOfEachSideAreTold) {
    SceneObject& g = ground();
    auto& groundEars = g.add<Recorder>();
    SceneObject& ball = object("ball", {1, 0.6f, 2});
    // Gravity is off, so the speed at impact stays exactly the 5 set below.
    RigidBody& rb = body(ball, 1, false);
    auto& bodyEars = ball.add<Recorder>();
    SceneObject& shape = object("shape", {0, 0, 0}, &ball.transform());
    sphere(shape, 0.5f);
    auto& shapeEars = shape.add<Recorder>();
    // The sphere's lowest point is at 0.6 - 0.5 = 0.1. At 5 units per second a 0.02 s tick covers
    // 0.1, so the five ticks below are enough to land.
    rb.setVelocity({0, -5, 0});

    ticks(5);
    // ASSERT rather than EXPECT, because front() on an empty list further down would be undefined.
    ASSERT_EQ(bodyEars.count("contact"), 1);
    ASSERT_EQ(shapeEars.count("contact"), 1);
    ASSERT_EQ(groundEars.count("contact"), 1);
    for (auto* ears : {&bodyEars, &shapeEars}) {
        const Heard& h = ears->heard.front();
        EXPECT_EQ(h.other, "ground");
        EXPECT_NEAR(h.relativeVelocity.y, 5, 0.01f);
        EXPECT_NEAR(h.relativeVelocity.x, 0, 1e-3f);
        EXPECT_NEAR(h.point.x, 1, 0.02f);
        EXPECT_NEAR(h.point.y, 0, 0.05f);
        EXPECT_NEAR(h.point.z, 2, 0.02f);
        EXPECT_NEAR(h.normal.y, 1, 1e-3f) << "from the other collider towards ours";
    }
    // The other side is named by the collider's own object, hence "shape" and not "ball", although
    // the body is on "ball".
    const Heard& seenByGround = groundEars.heard.front();
    EXPECT_EQ(seenByGround.other, "shape");
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -5, 0.01f);
    EXPECT_NEAR(seenByGround.normal.y, -1, 1e-3f);

    ticks(20);
    EXPECT_EQ(bodyEars.count("contact"), 1) << "resting on the ground is one contact";
    // Twenty ticks at 3 lift the ball about 1.2, clear of the ground. Thirty ticks back at -3
    // could cover 1.8, so it is sure to touch down again.
    rb.setVelocity({0, 3, 0});
    ticks(20);
    rb.setVelocity({0, -3, 0});
    ticks(30);
    EXPECT_EQ(bodyEars.count("contact"), 2) << "touching again after separating begins again";
}

// The ways a callback can take its own object out of the world while contacts of the same step are
// still waiting to be delivered.
enum class Removal { DestroyObject, DisableCollider, DeactivateObject };
void PrintTo(Removal v, std::ostream* os) {
    // Indexed by the enum's value, so the names must stay in the order of the enumerators.
    const char* names[] = {"DestroyObject", "DisableCollider", "DeactivateObject"};
    *os << names[static_cast<int>(v)];
}

// Runs the same landing once for each kind of removal.
class RemovedInsideItsOwnCallback : public Contacts, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovedInsideItsOwnCallback, GetsNoLaterCallbackAndTheWorldGoesOn) {
    // A plank lands flat on two pads in the same step: two contacts, one callback.
    SceneObject& padA = object("padA", {-1, -0.5f, 0});
    // The pad's top is at -0.5 + 0.5 = 0, the same as padB's, so a level plank meets both in one
    // step.
    box(padA, {1, 1, 1});
    auto& earsA = padA.add<Recorder>();
    SceneObject& padB = object("padB", {1, -0.5f, 0});
    box(padB, {1, 1, 1});
    auto& earsB = padB.add<Recorder>();
    SceneObject& plank = object("plank", {0, 0.3f, 0});
    // Three units wide, it spans x from -1.5 to 1.5 and covers both pads. Its underside starts at
    // 0.3 - 0.1 = 0.2.
    BoxCollider& plankShape = box(plank, {3, 0.2f, 0.5f});
    body(plank).setVelocity({0, -4, 0});
    int plankContacts = 0;  // the recorder may be gone by the time we look
    // The lambda holds references to locals of this test, which works because it is called during
    // the ticks below, while they are still alive.
    plank.add<Recorder>().onContact = [&](const Contact&) {
        ++plankContacts;
        switch (GetParam()) {
            case Removal::DestroyObject: scene().destroy(plank); break;
            case Removal::DisableCollider: plankShape.setEnabled(false); break;
            case Removal::DeactivateObject: plank.setActive(false); break;
        }
    };
    // A separate pair well away from the plank, to show that the removal doesn't disturb the rest
    // of the step or the ones after it.
    SceneObject& ball = object("ball", {5, 2, 0});
    sphere(ball, 0.25f);
    body(ball);
    SceneObject& g = object("floor", {5, -0.5f, 0});
    box(g, {2, 1, 2});
    auto& ballEars = ball.add<Recorder>();

    ticks(60);
    // The contact with the second pad was found in the same step but must be dropped once the
    // first callback has removed the plank.
    EXPECT_EQ(plankContacts, 1);
    // At most one, not exactly one: whether the first pad hears of its contact depends on which
    // side is told first, and the second pad must hear nothing.
    EXPECT_LE(earsA.count("contact") + earsB.count("contact"), 1);
    EXPECT_EQ(ballEars.count("contact"), 1) << "other bodies carry on";
    EXPECT_LT(ball.transform().position().y, 0.3f);
    // Two pads, the ball and the floor. The plank has left the count whichever way it was removed.
    EXPECT_EQ(world.stats().colliders, 4u);
}

// Each value becomes a test of its own, labelled through PrintTo.
INSTANTIATE_TEST_SUITE_P(Ways, RemovedInsideItsOwnCallback,
                         ::testing::Values(Removal::DestroyObject, Removal::DisableCollider,
                                           Removal::DeactivateObject));

// The crate starts above the shelf and must reach the ground without a contact from the shelf. The
// pair is ignored before the first tick, so no contact between them has begun yet.
TEST_F(Contacts, IgnoredPairsPassThroughEachOther) {
    ground();
    SceneObject& shelf = object("shelf", {0, 2, 0});
    BoxCollider& shelfShape = box(shelf, {2, 0.2f, 2});
    SceneObject& crate = object("crate", {0, 3, 0});
    BoxCollider& crateShape = box(crate, {0.5f, 0.5f, 0.5f});
    body(crate);
    auto& ears = crate.add<Recorder>();
    Physics::ignoreCollision(crateShape, shelfShape);
    Physics::ignoreCollision(crateShape, crateShape);  // harmless
    // Asked in the opposite order to the call that set it: an ignored pair has no direction.
    EXPECT_TRUE(Physics::isIgnoring(shelfShape, crateShape));

    ticks(80);
    EXPECT_LT(crate.transform().position().y, 0.3f) << "fell through the shelf onto the ground";
    // Exactly one contact, and from the ground, shows that passing the shelf was not reported
    // either.
    ASSERT_EQ(ears.count("contact"), 1);
    EXPECT_EQ(ears.heard.front().other, "ground");
}

// The ways to open the path from inside the callback: for one pair of colliders, for a whole
// layer, or by switching the sheet's collider off.
enum class LetThrough { IgnorePair, MoveToNoCollision, DisableTheSheet };
void PrintTo(LetThrough v, std::ostream* os) {
    // Must list the names in the enumerators' order, as the value is the index.
    const char* names[] = {"IgnorePair", "MoveToNoCollision", "DisableTheSheet"};
    *os << names[static_cast<int>(v)];
}

class LetThroughInsideACallback : public Contacts, public ::testing::WithParamInterface<LetThrough> {};

// The crate first lands on the sheet, whose top is at 2.05. The callback then lets it through, and
// a later step must drop the contact that already exists instead of leaving the crate resting
// there.
TEST_P(LetThroughInsideACallback, TheBodyFallsOnToTheGround) {
    ground();
    SceneObject& sheet = object("sheet", {0, 2, 0});
    BoxCollider& sheetShape = box(sheet, {2, 0.1f, 2});
    SceneObject& crate = object("crate", {0, 2.5f, 0});
    box(crate, {0.5f, 0.5f, 0.5f});
    body(crate);
    auto& ears = crate.add<Recorder>();
    ears.onContact = [&](const Contact& c) {
        // The ground contact arrives here too. Without this test the IgnorePair case would also
        // ignore the crate and the ground, and the crate would fall out of the scene.
        if (c.other.object().name != "sheet") return;
        switch (GetParam()) {
            case LetThrough::IgnorePair: Physics::ignoreCollision(c.collider, c.other); break;
            // The built-in matrix keeps this layer apart from "Default", so the change has to
            // reach a pair that is already touching.
            case LetThrough::MoveToNoCollision: sheet.layer = Layers::number("NoCollision"); break;
            case LetThrough::DisableTheSheet: sheetShape.setEnabled(false); break;
        }
    };
    ticks(80);
    // One for the sheet and one for the ground. A third would mean the sheet was reported again
    // while the crate passed through it.
    ASSERT_EQ(ears.count("contact"), 2);
    EXPECT_EQ(ears.heard[1].other, "ground");
    EXPECT_LT(crate.transform().position().y, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Ways, LetThroughInsideACallback,
                         ::testing::Values(LetThrough::IgnorePair, LetThrough::MoveToNoCollision,
                                           LetThrough::DisableTheSheet));

// Contacts and ignored pairs belong to colliders, not to whole bodies. One body carries three
// boxes, and just the left one ignores its pad, so the right one must still land.
TEST_F(Contacts, EachPartOfABodyIsItsOwnColliderInContactsAndPairFilters) {
    // A bar of two boxes over two pads, one part told to ignore the pad below it.
    SceneObject& padA = object("padA", {-1, 0, 0});
    BoxCollider& padShape = box(padA, {0.5f, 0.2f, 0.5f});
    SceneObject& padB = object("padB", {1, 0, 0});
    box(padB, {0.5f, 0.2f, 0.5f});
    SceneObject& bar = object("bar", {0, 0.5f, 0});
    body(bar);
    // On the body's object, so it hears the contacts of the child colliders as well.
    auto& ears = bar.add<Recorder>();
    SceneObject& left = object("left", {-1, 0, 0}, &bar.transform());
    BoxCollider& leftShape = box(left, {0.4f, 0.4f, 0.4f});
    SceneObject& right = object("right", {1, 0, 0}, &bar.transform());
    box(right, {0.4f, 0.4f, 0.4f});
    SceneObject& middle = object("middle", {0, 0.3f, 0}, &bar.transform());
    box(middle, {1.2f, 0.1f, 0.2f});
    // Both lower boxes start with their undersides at 0.3, above pad tops at 0.1. The right one is
    // stopped there while the left one goes on down, which tilts the bar.
    Physics::ignoreCollision(leftShape, padShape);
    ticks(30);
    // The number of contacts isn't fixed, since a tilting bar may touch, part and touch again.
    ASSERT_GE(ears.count("contact"), 1);
    for (const Heard& h : ears.heard) {
        EXPECT_NE(h.other, "padA");
        if (h.other == "padB") {
            // The record names the part that touched, although the recorder and the body are on
            // "bar".
            EXPECT_EQ(h.self, "right");
        }
    }
    EXPECT_LT(left.transform().position().y, right.transform().position().y - 0.1f) << "the ignored side sank";
}

// The callback reparents the ball, makes its body kinematic and creates a new simulated object,
// all while the step's contacts are being delivered. The test checks that each of these changes
// holds afterwards.
TEST_F(Contacts, ChangesMadeInsideCallbacksWaitForTheLastCallback) {
    SceneObject& g = ground();
    SceneObject& ball = object("ball", {0, 1, 0});
    sphere(ball, 0.25f);
    RigidBody& rb = body(ball);
    auto& ears = ball.add<Recorder>();
    // Null until the callback has run, so it serves both as the once-only guard and as proof that
    // the callback happened.
    SceneObject* spawned = nullptr;
    ears.onContact = [&](const Contact&) {
        // A later contact of the ball must not spawn a second object or overwrite the pointer.
        if (spawned) return;
        // Stick to what we hit, stop simulating, and throw a new ball.
        ball.transform().setParent(&g.transform());
        rb.setKinematic(true);
        spawned = &scene().createObject("spawned");
        spawned->transform().setPosition({3, 2, 0});
        spawned->add<SphereCollider>().setRadius(0.25f);
        spawned->add<RigidBody>().setVelocity({0, 1, 0});
        spawned->add<Recorder>();
    };
    ticks(100);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->transform().position().y, 0.25f, 0.05f) << "the spawned ball flew and landed";
    EXPECT_EQ(spawned->get<Recorder>()->count("contact"), 1);
    // Taken before the ground moves, as the base for the comparison below.
    const float restY = ball.transform().position().y;
    // The ground's centre goes from -0.5 to 0.5, a rise of 1, and the ball is its child by now.
    g.transform().setPosition({0, 0.5f, 0});
    ticks(2);
    EXPECT_NEAR(ball.transform().position().y, restY + 1, 1e-3f) << "the kinematic ball rides with its new parent";
}

}  // namespace
}  // namespace puff::testing
