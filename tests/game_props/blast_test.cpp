// Inflatables and charges: the sliding display health that swells them, the pop, and the
// blast that bursts body parts and inflatables in reach.
#include <cmath>

#include "game/props/Blast.h"
#include "tests/game_props/props_fixture.h"

namespace proptest {
namespace {

using Props = EnemyTest;

// Each case is a hit on a prop of the default MaxHealth of 100. A negative popsAfter sends the
// test down its no-pop branch. Any other value has to exceed 0.2, because the test first runs to
// 0.2 s before that moment.
struct PopCase {
    const char* label;
    float damage;     // one syringe
    float popsAfter;  // seconds after the hit; negative: never
};

class InflatablePop : public EnemyTest, public ::testing::WithParamInterface<PopCase> {};

// The pop time follows from the prop's health, not from the size of the hit: at ten a second, 100
// health is gone after 10 s, whether the syringe dealt 100 or 150. With 50 damage the swelling
// stops at a blend weight of 50 and the prop stays whole.
TEST_P(InflatablePop, TheDisplayHealthFallsTenASecondAndPopsAtZero) {
    const PopCase c = GetParam();
    auto p = makeProp<DestructableUmflabile>(scene(), {0, 0, 5});
    // The pop destroys the root, after which the raw pointer in p must not be followed. The Ref
    // turns false instead, so the test can ask about it at any time.
    Ref<SceneObject> root(p.root);
    frames(2);
    Bulet& b = syringe(c.damage);
    p.prop->Damage(b, Vec3(0), Vec3(0));
    EXPECT_EQ(b.transform().parent(), &p.root->transform()) << "the syringe sticks in the prop";
    EXPECT_TRUE(b.physicsStripped());
    if (c.popsAfter < 0) {
        // The fall of 50 takes 5 s, so 20 s leaves ample time for a wrong, late pop to show up.
        run(20);
        ASSERT_TRUE(root);
        EXPECT_FALSE(p.prop->Exploded);
        EXPECT_NEAR(p.mesh->blendShapeWeight(0), c.damage, 0.5f) << "swollen as far as the damage went";
        return;
    }
    // Stops just short of the pop. For popsAfter 10 that is 9.8 s, where the weight should read
    // 98, give or take 1.
    run(c.popsAfter - 0.2f);
    ASSERT_TRUE(root) << "not yet";
    EXPECT_NEAR(p.mesh->blendShapeWeight(0), (c.popsAfter - 0.2f) * 10, 1.0f);
    // Ends 0.2 s past the expected moment, so the pop is pinned to a window of 0.4 s.
    run(0.4f);
    EXPECT_FALSE(root) << "popped";
    // The effect began as a child of the destroyed root. Reading it here works because the pop
    // moves it out to the scene root first.
    EXPECT_TRUE(p.effect->activeSelf()) << "the burst effect shows";
    EXPECT_EQ(p.effect->transform().parent(), nullptr) << "and stays behind at the scene root";
}

INSTANTIATE_TEST_SUITE_P(Cases, InflatablePop,
                         ::testing::Values(PopCase{"ExactlyEmpty", 100, 10}, PopCase{"Overkill", 150, 10},
                                           PopCase{"HalfEmpty", 50, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Props, AHazardTakesHealthWithoutASyringeAndAPropWithoutHealthPopsAtOnce) {
    auto p = makeProp<DestructableUmflabile>(scene(), {0, 0, 5});
    auto empty = makeProp<DestructableUmflabile>(scene(), {0, 0, 9}, 0);
    Ref<SceneObject> emptyRoot(empty.root);
    frames(2);
    EXPECT_FALSE(emptyRoot) << "a prop without health pops at once";
    p.prop->DamageSimple(30);
    // Two seconds at ten a second show 20 of the 30 damage, so the prop is caught while it is
    // still swelling. The weight trails the damage and doesn't jump to it.
    run(2);
    EXPECT_NEAR(p.mesh->blendShapeWeight(0), 20, 1.0f);
    EXPECT_TRUE(std::isfinite(p.mesh->blendShapeWeight(0)));
}

TEST_F(Props, APopHappensOnceAndTakesTheDestructObjectInstead) {
    auto p = makeProp<DestructableUmflabile>(scene(), {0, 0, 5});
    SceneObject& wreck = scene().createObject("Wreck");
    Ref<SceneObject> wreckRef(&wreck), root(p.root);
    p.prop->DestructObject = &wreck;
    frames(1);
    // Babum sets off the pop directly, with no hit and with full health. Both calls come before
    // the next frame, so the second one meets a prop that has gone off but whose wreck may still
    // exist.
    p.prop->Babum();
    p.prop->Babum();  // a second blast in the same frame
    frames(1);
    EXPECT_FALSE(wreckRef);
    EXPECT_TRUE(root) << "the prop itself stays when it names what to destroy";
}

// A rigged enemy with its hit boxes around (0, 1.3, 10), an inflatable and a second charge
// near it, a loose body far away.
struct BlastScene {
    enemytest::Humanoid enemy;
    Prop<DestructableUmflabile> balloon;
    Prop<TNT> other;
    Ref<SceneObject> balloonRef;
    RigidBody* crate = nullptr;
    RigidBody* farCrate = nullptr;
};

// Distances are meant for a blast of radius 3 at (0, 1, 10): the balloon and the other charge are
// 1 away to either side, the near crate is 2 away along z, and the far crate is 20 away.
BlastScene makeBlastScene(Scene& s) {
    BlastScene b;
    b.enemy = enemytest::makeHumanoid(s, true, {0, 0, 10});
    b.balloon = makeProp<DestructableUmflabile>(s, {1, 1, 10});
    b.balloonRef = b.balloon.root;
    b.other = makeProp<TNT>(s, {-1, 1, 10}, 100, "OtherTnt");
    auto make = [&](const Vec3& at) {
        SceneObject& o = s.createObject("Crate");
        o.transform().setPosition(at);
        o.add<BoxCollider>().setSize(Vec3(0.4f));
        auto& body = o.add<RigidBody>();
        // Without gravity a crate keeps zero velocity until something pushes it, so a later
        // velocity can be put down to the blast.
        body.setUseGravity(false);
        return &body;
    };
    b.crate = make({0, 1, 12});
    b.farCrate = make({0, 1, 30});
    return b;
}

TEST_F(Props, ABlastBurstsEveryPartAndInflatableInReachAndCountsTheEnemyOnce) {
    BlastScene b = makeBlastScene(scene());
    frames(2);
    const BlastOutcome out = Blast({0, 1, 10}, 3, 100);
    EXPECT_EQ(out.enemies, 1);
    EXPECT_EQ(out.parts, 9) << "every part's hit box is in reach";
    // The count covers the balloon alone. The other charge is just as near but is left out of it,
    // in line with the Exploded check below.
    EXPECT_EQ(out.props, 1);
    for (auto* part : b.enemy.parts) EXPECT_FALSE(part->IsAlive);
    // Two frames are enough for the balloon to vanish. A blast pops it outright, without the ten
    // seconds of swelling that a syringe hit of 100 would bring.
    frames(2);
    EXPECT_FALSE(b.balloonRef);
    EXPECT_FALSE(b.other.prop->Exploded) << "another charge is only pushed";
    EXPECT_GT(b.crate->velocity().z, 0) << "pushed away from the centre";
    EXPECT_EQ(b.farCrate->velocity(), Vec3(0)) << "out of reach";
}

TEST_F(Props, ASmallBlastReachesOnlyThePartsInsideIt) {
    BlastScene b = makeBlastScene(scene());
    frames(2);
    // Only the left foot's hit box lies within 0.1 of this point.
    const Vec3 foot = b.enemy.box(BodyPartType::LLeg).transform().position();
    const BlastOutcome out = Blast(foot, 0.1f, 10);
    EXPECT_EQ(out.enemies, 1);
    EXPECT_EQ(out.parts, 1);
    EXPECT_EQ(out.props, 0);
    EXPECT_FALSE(b.enemy[BodyPartType::LLeg].IsAlive);
    EXPECT_TRUE(b.enemy[BodyPartType::Head].IsAlive);
}

TEST_F(Props, AChargeSwellsLikeAnInflatableAndGoesOffWithTheBoomText) {
    BlastScene b = makeBlastScene(scene());
    // The charge stands 1 unit in front of the enemy and about 1.4 from the balloon, so its blast
    // should take both.
    auto tnt = makeProp<TNT>(scene(), {0, 1, 9}, 100, "Tnt");
    Ref<SceneObject> tntRef(tnt.root);
    SceneObject& text = scene().createObject("Feedback");
    // The text object is switched off while its component is added, so that anim is already set
    // when the object becomes active.
    text.setActive(false);
    auto& feedback = text.add<FeedbackText>();
    feedback.anim = &enemytest::enemyAnimator(text);
    text.setActive(true);
    frames(2);
    tnt.prop->Damage(syringe(100), Vec3(0), Vec3(0));
    // 9.5 s is short of the 10 s that 100 health lasts, so nothing may be hurt yet. The next 0.7 s
    // carries the clock to 10.2 s and past the blast.
    run(9.5f);
    ASSERT_TRUE(tntRef);
    EXPECT_TRUE(b.enemy[BodyPartType::Head].IsAlive);
    run(0.7f);
    EXPECT_FALSE(tntRef);
    EXPECT_TRUE(tnt.effect->activeSelf());
    EXPECT_FALSE(b.enemy[BodyPartType::Head].IsAlive);
    EXPECT_FALSE(b.balloonRef);
    EXPECT_FALSE(b.other.prop->Exploded);
}

}  // namespace
}  // namespace proptest
