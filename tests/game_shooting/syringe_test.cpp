// The syringe's flight and hit rules: a contact starts the hit, the probe ray decides what was
// hit, the receiver keeps the syringe; layers 12 and 11; the 15-second lifetime; slow motion.
#include <gtest/gtest.h>

#include "game/shooting/BulletDamageEvent.h"
#include "game/shooting/ShootingHooks.h"
#include "game/shooting/SyringeLook.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_effect.h"
#include "tests/game_shooting/shooting_fixture.h"

using namespace puff;
using namespace shooting_test;

namespace {

// The syringe collides with this layer, so a contact with a bone is what starts a hit.
constexpr int kCharacterLayer = 0;  // ragdoll bones
constexpr int kHitBoxLayer = 9;     // "NoCollision"

// Counts how often an event fires. The listener captures this, so a Counter must stay at its
// address and still be alive whenever the event fires; listen() hands back nothing to unsubscribe
// with.
struct Counter {
    int n = 0;
    void listen(Event& e) {
        e.add([this] { ++n; });
    }
};

class SyringeHits : public ShootingWorld {
protected:
    SyringeHits() {
        // Searches upwards from the given object, so a hit box under a marked bone still leads to
        // the bone's enemy. Without a mark it returns null.
        ShootingHooks::FindEnemy = [](SceneObject& o) -> Enemy* {
            EnemyMark* m = o.getInParent<EnemyMark>();
            return m ? m->asEnemy() : nullptr;
        };
        // Looks at the given object and not at its parents, so a hit box under a boat's hull is
        // not itself taken for the boat.
        ShootingHooks::FindBoat = [](SceneObject& o) -> IDamagiable* { return o.get<BoatStandIn>(); };
    }
    // A physical body (what the syringe touches) with a hit box child (what the probe finds).
    SceneObject& body(Vec3 pos) { return box("Bone", pos, Vec3(1), kCharacterLayer); }
    // The position is relative to the parent. At the default 0.8 the box lies inside a body of
    // size 1: with the body centred at z 3.5, the body's face is at 3.0 and the hit box's at 3.1,
    // so the syringe meets the body first.
    SceneObject& hitBox(SceneObject& parent, Vec3 localPos, float size = 0.8f) {
        return box("HitBox", localPos, Vec3(size), kHitBoxLayer, &parent.transform());
    }
};

// ------------------------------------------------------------------ what the probe finds

struct ProbeCase {
    const char* label;
    // With the body at z 3.5 and the flight along x 0, an offset of {2, 0, 0} puts the hit box at
    // x 1.6 to 2.4, beside the flight line. An offset of {0, 0, 2} puts its near face at z 5.1,
    // which is 2.1 behind the touched face.
    Vec3 hitBoxOffset;  // from the touched body's centre
    // Whether the hit box carries a DamageProbe to receive the damage.
    bool damageable;
    // Whether the touched body carries an EnemyMark. The mark sits on the body, not on the hit
    // box, so FindEnemy has to climb to it.
    bool enemy;
    int enemyHeard;
    // Expected hits on the receiver; OnInject and the impact count must show the same number.
    int damaged;
    // Expected CanDamage after the contact. In the rows below it stays true exactly where damaged
    // is 0, so reporting an enemy does not use the syringe up, but delivering damage does.
    bool armedAfter;
    // Only the row with both an enemy and a damageable expects 2. The other rows expect 1,
    // including the two where the probe finds nothing.
    int slowMotionEnds;  // the enemy and the damageable steps each end it
};

class ProbeFinds : public SyringeHits, public ::testing::WithParamInterface<ProbeCase> {};

// Flies a syringe into a body at z 3.0 and compares the reports with the row. The body is touched
// in the same way each time; only the hit box's place and the two components differ.
TEST_P(ProbeFinds, WhatLiesUnderTheProbeDecidesTheHit) {
    const ProbeCase& c = GetParam();
    SceneObject& bone = body({0, 0.5f, 3.5f});
    EnemyMark* mark = c.enemy ? &bone.add<EnemyMark>() : nullptr;
    SceneObject& hb = hitBox(bone, c.hitBoxOffset);
    DamageProbe* probe = c.damageable ? &hb.add<DamageProbe>() : nullptr;

    Bulet& b = launch({0, 0.5f, 0}, {0, 0, 1});
    int heard = 0;
    b.OnEnemyHited.add([&](Enemy& e) {
        // Without a mark the expected enemy is null, so a report in such a row fails here as well
        // as in the count below.
        EXPECT_EQ(&e, mark ? mark->asEnemy() : nullptr);
        ++heard;
    });
    Counter injected;
    injected.listen(b.OnInject);
    // The launch itself asks for slow motion, before anything has been touched.
    EXPECT_EQ(setSlowMotion, 1);

    RigidBody* rig = b.rig.get();
    ASSERT_TRUE(rig);
    // The syringe flies without gravity and an armed contact switches it on, so useGravity()
    // serves as the sign that the contact has happened.
    ASSERT_TRUE(tickUntil([&] { return rig->useGravity(); }, 100)) << "the syringe never touched the body";
    ticks(1);

    EXPECT_EQ(heard, c.enemyHeard);
    EXPECT_EQ(probe ? static_cast<int>(probe->hits.size()) : 0, c.damaged);
    EXPECT_EQ(injected.n, c.damaged);
    EXPECT_EQ(impacts, c.damaged);
    EXPECT_EQ(b.CanDamage, c.armedAfter);
    EXPECT_EQ(unsetSlowMotion, c.slowMotionEnds) << "the first armed contact ends slow motion, hit or miss";
    if (probe && !probe->hits.empty()) {
        // The receiver gets the contact's values, not the probe's hit point.
        EXPECT_NEAR(probe->hits[0].force.z, -10.0f, 0.5f);
        // The body's face is at 3.5 - 0.5 = 3.0 and the hit box's at 3.1. The tolerance of 0.05 is
        // small enough to tell the two apart.
        EXPECT_NEAR(probe->hits[0].point.z, 3.0f, 0.05f);
    }
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Syringe, ProbeFinds,
    ::testing::Values(ProbeCase{"EnemyBodyPart", {0, 0, 0}, true, true, 1, 1, false, 2},
                      ProbeCase{"EnemyHitBoxNotDamageable", {0, 0, 0}, false, true, 1, 0, true, 1},
                      ProbeCase{"DamageableProp", {0, 0, 0}, true, false, 0, 1, false, 1},
                      ProbeCase{"EnemyTouchedButHitBoxBesideTheProbe", {2, 0, 0}, true, true, 0, 0, true, 1},
                      ProbeCase{"HitBoxBeyondTheProbesReach", {0, 0, 2}, true, true, 0, 0, true, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// ------------------------------------------------------------------ ground first, then the enemy

TEST_F(SyringeHits, FirstArmedContactWithTheGroundKeepsItArmedForALaterHit) {
    // One unit thick and centred at y -0.5, so the surface lies at y 0.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& bone = body({0, 0.5f, 3.5f});
    bone.add<EnemyMark>();
    auto& part = hitBox(bone, {0, 0, 0}).add<DamageProbe>();

    // Fired straight down at z 0.5, well short of the body's face at z 3.0, so the first contact
    // can only be with the ground.
    Bulet& b = launch({0, 0.4f, 0.5f}, {0, -1, 0});
    RigidBody* rig = b.rig.get();
    ASSERT_TRUE(tickUntil([&] { return rig->useGravity(); }, 50));
    ticks(5);
    EXPECT_TRUE(b.CanDamage) << "the ground is no hit";
    EXPECT_TRUE(part.hits.empty());

    // It bounces up and on toward the enemy, needle first.
    b.transform().setPositionAndRotation({0, 0.5f, 1.5f}, lookRotation({0, 0, -1}));
    // The rotation looks along -z while the velocity is +z, because the needle is at the syringe's
    // local -z end. The velocity is set by hand since the bounce would not carry it to the body
    // predictably.
    rig->setVelocity({0, 0, 8});
    ASSERT_TRUE(tickUntil([&] { return !part.hits.empty(); }, 60)) << "the later contact found no hit";
    EXPECT_FALSE(b.CanDamage);
    // The receiver is told which syringe hit it.
    EXPECT_EQ(part.hits[0].bulet.get(), &b);
}

// ------------------------------------------------------------------ boat and hit box in one contact

TEST_F(SyringeHits, OneContactDamagesTheTouchedBoatAndTheHitBoxUnderTheProbe) {
    // The two receivers are reached by different routes: the boat is on the touched body itself,
    // the hit box is a child that the probe ray has to find.
    SceneObject& hull = body({0, 0.5f, 3.5f});
    auto& boat = hull.add<BoatStandIn>();
    auto& part = hitBox(hull, {0, 0, 0}).add<DamageProbe>();
    // Makes the hit box take the syringe as its child, which the parent check at the end relies
    // on.
    part.stick = true;

    Bulet& b = launch({0, 0.5f, 0}, {0, 0, 1});
    Counter injected, stripped;
    injected.listen(b.OnInject);
    stripped.listen(b.OnPhisicDisabled);
    // Waits for the boat's hit alone. The hit box is then checked without another tick, which
    // proves that both were served by one contact.
    ASSERT_TRUE(tickUntil([&] { return !boat.hits.empty(); }, 100));

    ASSERT_EQ(part.hits.size(), 1u) << "the same contact also hits the hit box";
    // Compared exactly, not within a tolerance: both receivers must be given the same contact
    // values.
    EXPECT_EQ(boat.hits[0].force, part.hits[0].force);
    EXPECT_EQ(boat.hits[0].point, part.hits[0].point);
    EXPECT_EQ(injected.n, 1) << "OnInject belongs to the hit box";
    // One impact for the boat and one for the hit box, although OnInject fires once.
    EXPECT_EQ(impacts, 2);
    EXPECT_FALSE(b.CanDamage);
    EXPECT_EQ(stripped.n, 2) << "both receivers strip the syringe";

    ticks(2);  // the stripped components are gone at the end of the frame
    EXPECT_FALSE(b.rig);
    EXPECT_EQ(b.transform().parent(), &part.transform());
    std::vector<Collider*> left;
    b.object().getAllInChildren(left, true);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->object().layer, Bulet::kStuckLayer);
}

// ------------------------------------------------------------------ layers 12 and 11

TEST_F(SyringeHits, PassesThroughLayer12AndKeepsOnlyLayer11CollidersWhenStuck) {
    // The pane is 0.1 thick and centred at z 2, so it spans z 1.95 to 2.05 and stands between the
    // launch point and the target's face at z 4.0.
    SceneObject& pane = box("Glass", {0, 0.5f, 2}, {2, 2, 0.1f}, Bulet::kPassThroughLayer);
    SceneObject& target = box("Target", {0, 0.5f, 4.5f}, Vec3(1));
    auto& button = hitBox(target, {0, 0, 0}).add<BulletDamageEvent>();
    // Makes the target keep the syringe as its child after the hit.
    button.SetParent = true;
    Counter fired;
    fired.listen(button.Ondamaged);

    Bulet& first = launch({0, 0.5f, 0}, {0, 0, 1});
    RigidBody* rig = first.rig.get();
    // Taken from the rig's own object, because the ignored pair is recorded for this collider and
    // the pane's.
    Collider* own = rig->object().get<Collider>();
    // The first touch itself is a collision (it stops the syringe); from then on the pair is
    // ignored and the syringe moves through the glass.
    ASSERT_TRUE(tickUntil([&] { return Physics::isIgnoring(*pane.get<Collider>(), *own); }, 100));
    // Gives back the speed that the first touch took away.
    rig->setVelocity({0, 0, 10});
    // 2.4 is clearly behind the pane's back face at 2.05, so getting there proves that the syringe
    // went through.
    ASSERT_TRUE(tickUntil([&] { return first.transform().position().z > 2.4f; }, 20)) << "stopped by the glass";
    EXPECT_FALSE(rig->useGravity()) << "touching layer 12 is not an armed contact";
    EXPECT_TRUE(first.CanDamage);

    ASSERT_TRUE(tickUntil([&] { return fired.n > 0; }, 100));
    ticks(1);
    EXPECT_EQ(first.transform().parent(), &button.transform());
    EXPECT_FALSE(first.rig);
    std::vector<Collider*> left;
    first.object().getAllInChildren(left, true);
    ASSERT_EQ(left.size(), 1u) << "only the layer-11 collider stays";
    EXPECT_EQ(left[0]->object().layer, Bulet::kStuckLayer);
    EXPECT_TRUE(left[0]->isActiveAndEnabled());

    // The target reacts to its first syringe only: a later one bounces off, physics intact.
    Bulet& second = launch({0.3f, 0.5f, 2.5f}, {0, 0, 1});
    // The second syringe starts behind the glass at x 0.3: beside the first one at x 0, but still
    // in front of the target, which spans x -0.5 to 0.5.
    Counter secondInjected;
    secondInjected.listen(second.OnInject);
    // The second hit does disarm the syringe; it is the target that no longer reacts, so Ondamaged
    // stays at one.
    ASSERT_TRUE(tickUntil([&] { return !second.CanDamage; }, 100));
    ticks(5);
    EXPECT_EQ(fired.n, 1);
    ASSERT_TRUE(second.rig);
    EXPECT_EQ(second.transform().parent(), nullptr);
    EXPECT_LE(second.rig->velocity().z, 0.5f) << "it should have bounced off";

    // A spent syringe delivers nothing more, however often it touches.
    second.transform().setPosition({0.3f, 0.5f, 3.0f});
    second.rig->setVelocity({0, 0, 10});
    ticks(10);
    // Still the single injection from its first contact with the target.
    EXPECT_EQ(secondInjected.n, 1);
}

// Being stuck scales and tilts the syringe's root, and the remaining collider is a child of it.
// The test records the collider's world pose at the hit and compares it once the look has changed.
TEST_F(SyringeHits, AStuckSyringeGrowsAndTiltsItsLookButItsColliderStaysPut) {
    SceneObject& target = box("Target", {0, 0.5f, 4.5f}, Vec3(1));
    auto& button = hitBox(target, {0, 0, 0}).add<BulletDamageEvent>();
    button.SetParent = true;
    Counter fired;
    fired.listen(button.Ondamaged);

    // Built by hand instead of through launch(), because SyringeLook has to be on the object
    // before it flies.
    SceneObject& o = scene().instantiate(*fixture("Syringe"));
    o.transform().setPositionAndRotation({0, 0.5f, 0}, lookRotation(-Vec3(0, 0, 1)));
    auto& look = o.add<SyringeLook>();
    ticks(1);
    Bulet& b = *o.get<Bulet>();
    // Flay() is called after the direction is set, since the flight is to follow it.
    b.FlayDirection = {0, 0, 1};
    b.Flay();
    ticks(2);
    EXPECT_TRUE(look.TrailPlaying()) << "a streak behind it in flight";
    ASSERT_TRUE(o.get<ParticleEffect>());
    EXPECT_TRUE(o.get<ParticleEffect>()->system().settings().alongPath) << "drawn as set up, not as a default puff";

    ASSERT_TRUE(tickUntil([&] { return fired.n > 0; }, 100));
    std::vector<Collider*> colliders;
    o.getAllInChildren(colliders, true);
    Transform* stuck = nullptr;
    for (Collider* c : colliders)
        if (c->object().layer == Bulet::kStuckLayer) stuck = &c->object().transform();
    ASSERT_TRUE(stuck);
    // Recorded before the next tick, in which the look takes on its stuck state; later values
    // would already include the change.
    const Vec3 where = stuck->position();
    const Vec3 size = stuck->lossyScale();
    ticks(1);
    ASSERT_TRUE(look.Stuck());
    EXPECT_FALSE(look.TrailPlaying());
    EXPECT_NEAR(o.transform().localScale().x, look.StuckScale, 1e-4f);
    EXPECT_NEAR(glm::length(stuck->position() - where), 0.0f, 1e-4f) << "the collider that stays keeps its place";
    // The root's scale has changed by now, so an unchanged world scale means the child's local
    // scale was adjusted against it.
    EXPECT_NEAR(stuck->lossyScale().x, size.x, 1e-4f);
    // The tip stays in the target; the plunger end rises.
    EXPECT_GT(o.transform().transformPoint({0, 0, 0.3f}).y, o.transform().transformPoint(look.Tip).y + 0.1f);
}

// ------------------------------------------------------------------ lifetime and slow motion

TEST_F(SyringeHits, StuckSyringeIsStillDestroyedFifteenSecondsAfterLaunch) {
    SceneObject& target = box("Target", {0, 0.5f, 3.5f}, Vec3(1));
    auto& button = hitBox(target, {0, 0, 0}).add<BulletDamageEvent>();
    button.SetParent = true;
    // Read before the launch, so launched + kLifetime is never later than the true end of the
    // syringe's life.
    const double launched = Time::time();
    // The Ref turns false once the object is destroyed, which lets the test watch for the end
    // without touching a dead object.
    Ref<SceneObject> syringe(&launch({0, 0.5f, 0}, {0, 0, 1}).object());
    ASSERT_TRUE(tickUntil([&] { return button.evented(); }, 100));

    // Stops 0.1 s short of the lifetime, so that both an early and a late removal are caught.
    ASSERT_TRUE(tickUntil([&] { return Time::time() >= launched + Bulet::kLifetime - 0.1; }, 1000));
    EXPECT_TRUE(syringe) << "gone too early";
    ASSERT_TRUE(tickUntil([&] { return !syringe; }, 10)) << "still there after 15 s";
    EXPECT_GE(Time::time(), launched + Bulet::kLifetime - 1e-3);
    // The syringe was a child of the target's hit box; destroying it must not take the target
    // along.
    EXPECT_TRUE(target.get<Collider>()) << "the target stays";
}

// Slow motion is counted by holders. Two launches make two holders, the ground contact lowers that
// to one, and the end of the other syringe lowers it to zero, when the unset call is made once.
TEST_F(SyringeHits, SlowMotionOfTwoFlyingSyringesEndsWhenTheLastGivesItBack) {
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    // This one meets the ground, while the other flies upwards where there is nothing to touch.
    Ref<SceneObject> down(&launch({0, 0.4f, 0}, {0, -1, 0}).object());
    Ref<SceneObject> up(&launch({2, 0.5f, 0}, {0, 1, 0}).object());
    EXPECT_EQ(setSlowMotion, 2);
    EXPECT_EQ(Bulet::slowMotionHolders(), 2);

    ASSERT_TRUE(tickUntil([&] { return down->get<Bulet>()->rig->useGravity(); }, 50));
    EXPECT_EQ(unsetSlowMotion, 0) << "the other syringe is still flying";
    EXPECT_EQ(Bulet::slowMotionHolders(), 1);

    // Nothing stops the upward syringe, so this waits until its lifetime runs out.
    ASSERT_TRUE(tickUntil([&] { return !up; }, 1000));
    EXPECT_EQ(unsetSlowMotion, 1) << "a syringe that touched nothing gives it back when it dies";
    EXPECT_EQ(Bulet::slowMotionHolders(), 0);
}

}  // namespace
