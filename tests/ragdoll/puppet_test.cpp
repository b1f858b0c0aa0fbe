// The puppet on a small seven-muscle figure: pinned to its animated skeleton, a severed arm
// falling while the rest holds, a hit that unpins and recovers, kill to limp, and staying
// together in slow motion while the enemy's root walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/hit_broadcaster.h"
#include "platform/ragdoll/puppet.h"

namespace puff {

// Walks its object along +X on physics ticks, as an enemy does.
class Walker final : public Behaviour {
    PUFF_TYPE(Walker)
public:
    static void describe(Schema<Walker>&) {}
    Vec3 step{0.04f, 0, 0};
    void onPhysicsTick() override { transform().translate(step); }
};
PUFF_DEFINE(Walker, Behaviour)

namespace {

enum Bone { Hips, Spine, Head, UpperArm, ForeArm, Thigh, Shin, BoneCount };

struct Figure {
    SceneObject* root = nullptr;
    Puppet* puppet = nullptr;
    SceneObject* target[BoneCount] = {};
    SceneObject* bone[BoneCount] = {};
};

class PuppetTest : public ::testing::Test {
protected:
    Scene& scene() { return engine.scene(); }
    void ticks(int n) { engine.runFrames(n, Time::kFixedDelta); }

    // Hips at 1.2 m; arms and legs hang down; the ground's top is at 0.
    Figure figure(const Vec3& at) {
        Figure f;
        // Built inactive and then switched on, as a loaded template is: fields first, then
        // the creation steps (the puppet builds in its creation step).
        f.root = &scene().createObject("enemy");
        f.root->setActive(false);
        f.root->transform().setPosition(at);
        SceneObject& skeleton = scene().createObject("skeleton", &f.root->transform());
        SceneObject& rig = scene().createObject("rig", &f.root->transform());
        struct Layout {
            const char* name;
            int parent;
            Vec3 local;
            float radius, height;
        };
        const Layout layouts[BoneCount] = {
            {"hips", -1, {0, 1.2f, 0}, 0.12f, 0.3f},
            {"spine", Hips, {0, 0.3f, 0}, 0.12f, 0.35f},
            {"head", Spine, {0, 0.35f, 0}, 0.1f, 0.2f},
            {"upperArm", Spine, {0.25f, 0.25f, 0}, 0.05f, 0.3f},
            {"foreArm", UpperArm, {0, -0.3f, 0}, 0.045f, 0.3f},
            {"thigh", Hips, {0.1f, 0, 0}, 0.07f, 0.45f},
            {"shin", Thigh, {0, -0.45f, 0}, 0.06f, 0.45f},
        };
        f.puppet = &f.root->add<Puppet>();
        for (int i = 0; i < BoneCount; ++i) {
            const Layout& s = layouts[i];
            Transform* tp = s.parent < 0 ? &skeleton.transform() : &f.target[s.parent]->transform();
            f.target[i] = &scene().createObject(s.name, tp);
            f.target[i]->transform().setLocalPosition(s.local);
            f.bone[i] = &scene().createObject(std::string(s.name) + " bone", &rig.transform());
            f.bone[i]->transform().setPositionAndRotation(f.target[i]->transform().position(),
                                                          f.target[i]->transform().rotation());
            MuscleDef d;
            d.bone = Ref<SceneObject>(f.bone[i]);
            d.target = Ref<SceneObject>(f.target[i]);
            d.parent = s.parent;
            d.radius = s.radius;
            d.height = s.height;
            // Upward bones (body, head) carry their capsule above the pivot, limbs below.
            const bool up = i == Spine || i == Head;
            d.center = {0, (up ? 0.5f : -0.5f) * s.height, 0};
            d.mass = i == Hips || i == Spine ? 8 : 2;
            f.puppet->muscleDefs.push_back(d);
        }
        f.root->setActive(true);
        return f;
    }

    SceneObject& ground() {
        SceneObject& g = scene().createObject("ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.add<BoxCollider>().setSize({100, 1, 100});
        return g;
    }

    // Plays the role of the animator: after the physics ticks of every frame it writes each
    // target's animated local rotation (rest pose unless overridden), and right after that,
    // before the late frame maps the physics back onto the targets, we measure how far each
    // bone is from its animated target.
    void animate(Figure& f) {
        for (int i = 0; i < BoneCount; ++i) {
            rest[i] = f.target[i]->transform().localRotation();
            pose[i] = rest[i];
        }
        hooks.push_back(engine.addHook(Phase::Animation, [this, f](float) {
            for (int i = 0; i < BoneCount; ++i) f.target[i]->transform().setLocalRotation(pose[i]);
        }));
        hooks.push_back(engine.addHook(Phase::Tweens, [this, f](float) {
            for (int i = 0; i < BoneCount; ++i) {
                const Transform& b = f.bone[i]->transform();
                const Transform& t = f.target[i]->transform();
                off[i] = glm::length(b.position() - t.position());
                turn[i] = angleDeg(b.rotation(), t.rotation());
            }
        }));
    }

    Quat rest[BoneCount];
    Quat pose[BoneCount];
    float off[BoneCount] = {};
    float turn[BoneCount] = {};
    Engine engine;
    PhysicsWorld world;
    std::vector<HookHandle> hooks;
};

TEST_F(PuppetTest, MusclesHoldTheAnimatedPoseAndTheTargetsShowThePhysics) {
    ground();
    Figure f = figure({0, 0, 0});
    animate(f);
    ASSERT_EQ(f.puppet->muscles().size(), static_cast<std::size_t>(BoneCount));
    ticks(50);
    for (int i = 0; i < BoneCount; ++i) {
        EXPECT_LT(off[i], 0.02f) << f.target[i]->name;
        const Muscle& m = f.puppet->muscles()[i];
        ASSERT_TRUE(m.body) << "the puppet gave every bone a body";
        EXPECT_TRUE(m.bone->get<Collider>());
        ASSERT_TRUE(m.broadcaster);
        EXPECT_EQ(m.broadcaster->muscleIndex(), i);
        EXPECT_EQ(m.broadcaster->puppet(), f.puppet);
        EXPECT_EQ(static_cast<bool>(m.joint), m.parent >= 0);
        if (m.joint) {
            EXPECT_TRUE(m.joint->connected());
        }
    }

    // The animation bends the elbow; the muscle follows.
    pose[ForeArm] = angleAxisDeg(30, {0, 0, 1});
    ticks(40);
    EXPECT_LT(turn[ForeArm], 3.0f);
    EXPECT_LT(off[ForeArm], 0.02f);
    const Transform& target = f.target[ForeArm]->transform();
    EXPECT_LT(angleDeg(target.rotation(), f.bone[ForeArm]->transform().rotation()), 0.01f)
        << "after the frame the target shows the physical bone";
    EXPECT_NEAR(angleDeg(target.localRotation(), Quat(1, 0, 0, 0)), 30, 3);
}

TEST_F(PuppetTest, ASeveredArmFallsAwayWhileTheRestStaysPinned) {
    ground();
    Figure f = figure({0, 0, 0});
    animate(f);
    ticks(10);
    // As a burst body part does it: a last hit, then the removal.
    const ConfigurableJoint* shoulder = f.puppet->muscles()[UpperArm].joint.get();
    f.bone[UpperArm]->get<HitBroadcaster>()->hit(100, {0, 0, 1}, f.bone[UpperArm]->transform().position());
    ASSERT_TRUE(f.puppet->removeMuscleRecursive(UpperArm));
    EXPECT_EQ(f.bone[UpperArm]->transform().parent(), nullptr) << "out from under the enemy";
    EXPECT_FALSE(shoulder->enabled());
    EXPECT_FALSE(f.puppet->removeMuscleRecursive(ForeArm)) << "already gone with the upper arm";
    EXPECT_FALSE(f.puppet->removeMuscleRecursive(shoulder));
    EXPECT_FALSE(f.puppet->removeMuscleRecursive(BoneCount)) << "out of range";
    f.puppet->rebuild();

    for (int i = 0; i < 60; ++i) {
        f.root->transform().translate({0.01f, 0, 0});  // the enemy walks on
        ticks(1);
    }
    EXPECT_EQ(f.puppet->muscles()[UpperArm].state, MuscleState::Severed);
    EXPECT_EQ(f.puppet->muscles()[ForeArm].state, MuscleState::Severed);
    EXPECT_LT(f.bone[ForeArm]->transform().position().y, 0.4f) << "the arm lies on the ground";
    EXPECT_LT(f.bone[UpperArm]->transform().position().y, 0.4f);
    EXPECT_LT(f.bone[UpperArm]->transform().position().x, 0.4f) << "and stayed behind";
    EXPECT_LT(glm::length(f.bone[ForeArm]->transform().position() - f.bone[UpperArm]->transform().position()), 0.35f)
        << "the severed part holds together";
    EXPECT_FALSE(shoulder->connected());
    EXPECT_TRUE(f.puppet->muscles()[ForeArm].joint->connected());
    for (int i : {Hips, Spine, Head, Thigh, Shin}) EXPECT_LT(off[i], 0.03f) << f.target[i]->name;
    // The skinned mesh follows the severed bodies.
    for (int i : {UpperArm, ForeArm})
        EXPECT_LT(glm::length(f.target[i]->transform().position() - f.bone[i]->transform().position()), 1e-4f);
    EXPECT_EQ(f.puppet->muscles().size(), static_cast<std::size_t>(BoneCount)) << "indices stay valid";

    // The severed part goes with the enemy.
    Ref<SceneObject> arm(f.bone[UpperArm]);
    scene().destroy(*f.root);
    ticks(1);
    EXPECT_FALSE(arm);
}

TEST_F(PuppetTest, KilledTheWholeRigGoesLimp) {
    ground();
    Figure f = figure({0, 0, 0});
    animate(f);
    ticks(10);
    f.bone[Head]->get<HitBroadcaster>()->hit(0, {0, 0, 2}, f.bone[Head]->transform().position());
    f.puppet->kill();
    EXPECT_TRUE(f.puppet->isDead());
    ticks(150);
    EXPECT_LT(f.bone[Head]->transform().position().y, 0.6f) << "collapsed onto the ground";
    EXPECT_GT(f.bone[Head]->transform().position().y, -0.05f) << "but not through it";
    EXPECT_GT(off[Head], 0.5f);
    for (int i = 1; i < BoneCount; ++i) EXPECT_TRUE(f.puppet->muscles()[i].joint->connected()) << "the joints hold";
}

TEST_F(PuppetTest, AHitUnpinsAMuscleThatThenRecovers) {
    // Two figures take the same push; only one of them is unpinned by it.
    Figure held = figure({0, 0, 0});
    Figure loose = figure({3, 0, 0});
    ticks(10);
    auto push = [](Figure& f, float unpin) {
        f.bone[Hips]->get<HitBroadcaster>()->hit(unpin, {0, 0, 30}, f.bone[Hips]->transform().position());
    };
    const Vec3 heldAt = held.bone[Hips]->transform().position();
    const Vec3 looseAt = loose.bone[Hips]->transform().position();
    push(held, 0);
    push(loose, 100);
    EXPECT_FLOAT_EQ(loose.puppet->muscles()[Hips].pin, 0);
    EXPECT_FLOAT_EQ(held.puppet->muscles()[Hips].pin, 1);
    ticks(5);
    const float heldOff = glm::length(held.bone[Hips]->transform().position() - heldAt);
    const float looseOff = glm::length(loose.bone[Hips]->transform().position() - looseAt);
    EXPECT_GT(looseOff, 2 * heldOff) << "the unpinned muscle gives way";
    EXPECT_GT(loose.puppet->muscles()[Hips].pin, 0.05f) << "and starts to recover";
    ticks(100);
    EXPECT_FLOAT_EQ(loose.puppet->muscles()[Hips].pin, 1);
    EXPECT_LT(glm::length(loose.bone[Hips]->transform().position() - looseAt), 0.02f) << "pinned back";
    loose.puppet->setPinWeight(0.5f);
    ticks(20);
    EXPECT_LT(glm::length(loose.bone[Hips]->transform().position() - looseAt), 0.03f) << "half the pin still holds";
}

// A killed figure thrown by a blow: however it tumbles and lands, its joints stay closed to
// within a few millimetres on average and close again once it lies still. A solver given too
// few sweeps, or stopping before the joints have converged, lets the limbs drift apart.
struct Blow {
    const char* name;
    Bone at;
    Vec3 impulse;
};
void PrintTo(const Blow& b, std::ostream* os) { *os << b.name; }

class Thrown : public PuppetTest, public ::testing::WithParamInterface<Blow> {};

TEST_P(Thrown, KilledItsJointsStayClosedWhileItFallsAndLies) {
    ground();
    Figure f = figure({0, 0, 0});
    animate(f);
    // Where each bone's pivot sits in its parent bone's frame as the joints are made: the
    // joint's anchor seen from both sides.
    Vec3 inParent[BoneCount] = {};
    auto parentOf = [&](int i) -> const Transform& { return f.bone[f.puppet->muscles()[i].parent]->transform(); };
    for (int i = 1; i < BoneCount; ++i)
        inParent[i] = parentOf(i).inverseTransformPoint(f.bone[i]->transform().position());
    ticks(10);
    const Blow& blow = GetParam();
    f.bone[blow.at]->get<HitBroadcaster>()->hit(100, blow.impulse, f.bone[blow.at]->transform().position());
    f.puppet->kill();
    constexpr int kTicks = 150, kLying = 100;
    float sum = 0, lying = 0;
    for (int t = 0; t < kTicks; ++t) {
        ticks(1);
        for (int i = 1; i < BoneCount; ++i) {
            const float gap = glm::length(parentOf(i).transformPoint(inParent[i]) - f.bone[i]->transform().position());
            sum += gap;
            if (t >= kLying) lying = std::max(lying, gap);
        }
    }
    EXPECT_LT(f.bone[Head]->transform().position().y, 0.6f) << "it fell";
    EXPECT_LT(sum / (kTicks * (BoneCount - 1)), 0.008f) << "the joints' mean gap while it fell and lay";
    EXPECT_LT(lying, 0.006f) << "the widest joint gap once it lies";
}

INSTANTIATE_TEST_SUITE_P(Blows, Thrown,
                         ::testing::Values(Blow{"fallsOver", Head, {0, 0, 2}},
                                           Blow{"blownOffItsFeet", Hips, {0, 40, 120}},
                                           Blow{"headSpun", Head, {60, 0, 40}}, Blow{"legSwept", Shin, {0, 10, -60}}));

struct Pace {
    float timeScale;
    int frames;
};
void PrintTo(const Pace& p, std::ostream* os) { *os << "time scale " << p.timeScale << ", " << p.frames << " frames"; }

class Walking : public PuppetTest, public ::testing::WithParamInterface<Pace> {};

TEST_P(Walking, StaysTogetherAndOnTargetWhileTheRootMovesOnTicks) {
    ground();
    Figure f = figure({0, 0, 0});
    f.root->add<Walker>();
    animate(f);
    // Swing the upper arm as a walk cycle would.
    float phase = 0;
    HookHandle swing = engine.addHook(Phase::Animation, [&](float dt) {
        phase += dt * 6;
        f.target[UpperArm]->transform().setLocalRotation(angleAxisDeg(35 * std::sin(phase), {1, 0, 0}));
    });
    Time::setScale(GetParam().timeScale);
    engine.runFrames(GetParam().frames, 1.0 / 60.0);
    const long steps = world.stats().steps;
    EXPECT_GT(steps, 50);
    EXPECT_NEAR(f.root->transform().position().x, 0.04f * static_cast<float>(steps), 1e-3f);
    for (int i = 0; i < BoneCount; ++i) {
        const Muscle& m = f.puppet->muscles()[i];
        EXPECT_LT(off[i], 0.05f) << f.target[i]->name;
        EXPECT_LT(turn[i], 10.0f) << f.target[i]->name;
        const float speed = glm::length(m.body->velocity());
        EXPECT_TRUE(std::isfinite(speed));
        EXPECT_LT(speed, 4.0f) << f.target[i]->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Paces, Walking, ::testing::Values(Pace{1, 120}, Pace{0.2f, 500}));

// What takes a held puppet back to physics.
struct Release {
    const char* name;
    void (*act)(Figure&);
};
void PrintTo(const Release& r, std::ostream* os) { *os << r.name; }

class Held : public PuppetTest, public ::testing::WithParamInterface<Release> {};

TEST_P(Held, StandsExactlyOnItsAnimationUntilSomethingNeedsPhysics) {
    Figure f = figure({0, 0, 0});  // no ground: only the hold keeps it up
    animate(f);
    // An authored kinematic bone is left as it is by the hold and by the release.
    f.puppet->muscles()[Head].body->setKinematic(true);
    f.puppet->setHeld(true);
    ASSERT_TRUE(f.puppet->isHeld());
    pose[ForeArm] = angleAxisDeg(30, {0, 0, 1});
    ticks(30);
    for (int i = 0; i < BoneCount; ++i) EXPECT_TRUE(f.puppet->muscles()[i].body->isKinematic()) << f.target[i]->name;
    for (int i : {Hips, Spine, UpperArm, ForeArm, Thigh, Shin}) {
        EXPECT_LT(off[i], 1e-4f) << f.target[i]->name;
        EXPECT_LT(turn[i], 0.05f) << f.target[i]->name;
    }
    EXPECT_NEAR(f.bone[Hips]->transform().position().y, 1.2f, 1e-4f) << "held, it does not fall";

    GetParam().act(f);
    EXPECT_FALSE(f.puppet->isHeld());
    f.puppet->setHeld(false);  // twice changes nothing
    ticks(1);
    for (int i = 0; i < BoneCount; ++i)
        EXPECT_EQ(f.puppet->muscles()[i].body->isKinematic(), i == Head) << f.target[i]->name;
}

INSTANTIATE_TEST_SUITE_P(
    Releases, Held,
    ::testing::Values(
        Release{"released", [](Figure& f) { f.puppet->setHeld(false); }},
        Release{"hit",
                [](Figure& f) {
                    f.bone[Hips]->get<HitBroadcaster>()->hit(100, {0, 0, 30}, f.bone[Hips]->transform().position());
                }},
        Release{"pushed",
                [](Figure& f) {
                    f.bone[Spine]->get<RigidBody>()->addForce({0, 0, 30}, ForceMode::Impulse);
                }},
        Release{"severed", [](Figure& f) { f.puppet->removeMuscleRecursive(Thigh); }},
        Release{"killed", [](Figure& f) { f.puppet->kill(); }},
        Release{"pin weight lowered", [](Figure& f) { f.puppet->setPinWeight(0); }}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// A hit through the broadcaster, and a plain push on the bone (a blast, a force field).
struct Push {
    const char* name;
    void (*act)(Figure&);
    int ticks;
    float minMoved;
};
void PrintTo(const Push& p, std::ostream* os) { *os << p.name; }
class HeldPushed : public PuppetTest, public ::testing::WithParamInterface<Push> {};

TEST_P(HeldPushed, TheBoneMovesAsOnAPuppetNeverHeld) {
    Figure held = figure({0, 0, 0});
    Figure free = figure({3, 0, 0});
    ticks(5);
    held.puppet->setHeld(true);
    ticks(5);
    const Vec3 heldAt = held.bone[Spine]->transform().position();
    const Vec3 freeAt = free.bone[Spine]->transform().position();
    for (Figure* f : {&held, &free}) GetParam().act(*f);
    EXPECT_FALSE(held.puppet->isHeld());
    ticks(GetParam().ticks);
    const float heldMoved = (held.bone[Spine]->transform().position() - heldAt).z;
    const float freeMoved = (free.bone[Spine]->transform().position() - freeAt).z;
    EXPECT_GT(freeMoved, GetParam().minMoved);
    EXPECT_NEAR(heldMoved, freeMoved, 0.5f * freeMoved) << "the push is not lost in the switch to physics";
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, HeldPushed,
    ::testing::Values(
        Push{"hit",
             [](Figure& f) {
                 f.bone[Spine]->get<HitBroadcaster>()->hit(100, {0, 0, 40}, f.bone[Spine]->transform().position());
             },
             5, 0.05f},
        // Still pinned, the drive pulls the bone back: look right after the push.
        Push{"impulse",
             [](Figure& f) {
                 f.bone[Spine]->get<RigidBody>()->addForce({0, 0, 40}, ForceMode::Impulse);
             },
             1, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuppetTest, HeldWhenCalmItIsHeldAgainOnceWholeAndBackOnItsPose) {
    Figure f = figure({0, 0, 0});
    Figure limp = figure({3, 0, 0});
    animate(f);
    for (Figure* x : {&f, &limp}) {
        x->puppet->setHoldWhenCalm(true);
        x->puppet->setHeld(true);
    }
    ticks(2);
    f.bone[Spine]->get<HitBroadcaster>()->hit(50, {0, 0, 30}, f.bone[Spine]->transform().position());
    limp.puppet->kill();
    ticks(Puppet::kCalmTicks);
    EXPECT_FALSE(f.puppet->isHeld()) << "the pin has not recovered yet";
    ticks(150);
    EXPECT_TRUE(f.puppet->isHeld());
    for (const Muscle& m : f.puppet->muscles()) EXPECT_TRUE(m.body->isKinematic()) << m.bone->name;
    for (int i = 0; i < BoneCount; ++i) EXPECT_LT(off[i], 0.03f) << f.target[i]->name;
    EXPECT_FALSE(limp.puppet->isHeld()) << "a killed puppet stays limp";

    // Told not to, a hit lets it go for good.
    f.puppet->setHoldWhenCalm(false);
    f.bone[Spine]->get<HitBroadcaster>()->hit(50, {0, 0, 30}, f.bone[Spine]->transform().position());
    ticks(200);
    EXPECT_FALSE(f.puppet->isHeld());
}

TEST_F(PuppetTest, ALimpOrLoosenedPuppetCannotBeHeld) {
    Figure f = figure({0, 0, 0});
    ticks(2);
    f.puppet->setPinWeight(0.5f);
    f.puppet->setHeld(true);
    EXPECT_FALSE(f.puppet->isHeld());
    f.puppet->setPinWeight(1);
    f.puppet->kill();
    f.puppet->setHeld(true);
    EXPECT_FALSE(f.puppet->isHeld());
    ticks(1);
    for (const Muscle& m : f.puppet->muscles()) EXPECT_FALSE(m.body->isKinematic());
}

}  // namespace
}  // namespace puff
