// Body parts: the delayed hit, the sliding display hit points, the burst that severs the
// part from the ragdoll, hits on a part already burst, and the inflation visuals it drives.
#include <cmath>

#include "game/enemies/EnemyPartVisualInflare.h"
#include "game/enemies/EnemyVisualMultipleInflare.h"
#include "game/enemies/EnemyVisualPartMiganie.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace enemytest {
namespace {

using BodyPart = EnemyTest;

// A lone part with one hit box and a swelling visual.
struct LonePart {
    CharacterPartController* part;
    DamagiablePart* box;
    EnemyPartVisualInflare* visual;
    SkinnedMeshRenderer* mesh;
};

// Everything is wired while the object is inactive and it is switched on last, so the part does
// not come up without its hit box, visual or MaxHp. The returned pointers refer to components that
// live in the scene.
LonePart makePart(Scene& s, bool explosive, float maxHp = 100) {
    SceneObject& o = s.createObject("Part");
    o.setActive(false);
    CharacterPartController& part = explosive ? o.add<CharacterPartControllerTNT>() : o.add<CharacterPartController>();
    part.MaxHp = maxHp;
    SceneObject& hit = s.createObject("HitBox", &o.transform());
    auto& box = hit.add<DamagiablePart>();
    part.Parts.emplace_back(&box);
    SceneObject& look = s.createObject("Mesh", &o.transform());
    auto& mesh = look.add<SkinnedMeshRenderer>();
    auto& visual = look.add<EnemyPartVisualInflare>();
    part.VisualEfect = &visual;
    o.setActive(true);
    return {&part, &box, &visual, &mesh};
}

struct DelayCase {
    const char* label;
    bool explosive;
    float delay;
};

class HitDelay : public EnemyTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(HitDelay, TheSyringeSticksAndItsDamageLandsAfterTheDelay) {
    const DelayCase c = GetParam();
    LonePart p = makePart(scene(), c.explosive);
    frames(2);
    Bulet& b = syringe(150);
    p.box->Damage(b, Vec3(0), p.box->transform().position());
    b.Damage = 0;  // the damage was taken when the syringe stuck
    EXPECT_EQ(b.transform().parent(), &p.box->transform()) << "the syringe rides with the hit box";
    EXPECT_TRUE(b.physicsStripped());

    // The two runs bracket the delay: 0.05 s short of it nothing has changed, 0.05 s past it the
    // whole 150 is gone at once, 100 - 150 = -50.
    run(c.delay - 0.05f);
    EXPECT_FLOAT_EQ(p.part->CurentHp, 100) << "not yet";
    EXPECT_FLOAT_EQ(p.part->CurentViusalHp, 100);
    run(0.1f);
    EXPECT_FLOAT_EQ(p.part->CurentHp, -50);
    // The display slides from 100 toward -50, a gap of 150 that keeps 96% per physics tick. It
    // reaches zero when the gap is down to 50, and 150 * 0.96^27 is about 49.8, so the burst needs
    // some 27 ticks. The 0.3 s run ends before that, the 0.5 s run after it.
    run(0.3f);
    EXPECT_TRUE(p.part->IsAlive) << "more damage than hit points still waits for the display to cross zero";
    EXPECT_GT(p.part->CurentViusalHp, 0);
    run(0.5f);
    EXPECT_FALSE(p.part->IsAlive);
    EXPECT_LE(p.part->CurentViusalHp, 0);
    EXPECT_FALSE(p.box->object().activeSelf()) << "the hit box goes with the part";
}

INSTANTIATE_TEST_SUITE_P(Parts, HitDelay,
                         ::testing::Values(DelayCase{"plain", false, 1.0f}, DelayCase{"explosiveCarrier", true, 0.1f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BodyPart, TheDisplayClosesFourPercentOfItsGapEveryPhysicsTick) {
    LonePart p = makePart(scene(), false);
    frames(2);
    // Writing the hit points directly skips the syringe delay, so the display starts to slide on
    // the next tick.
    p.part->CurentHp = 0;
    std::vector<float> seen;
    // Sampled at the end of each tick, so the list holds every step of the slide: 96, 92.16, 88.47
    // and so on. seen is declared before the handle and is therefore destroyed after it.
    HookHandle watch = engine.addHook(Phase::PhysicsTickEnd, [&](float) { seen.push_back(p.part->CurentViusalHp); });
    run(0.2f);
    ASSERT_GE(seen.size(), 9u);
    float expected = 100;
    for (float v : seen) {
        expected *= 0.96f;
        EXPECT_NEAR(v, expected, 1e-3f);
    }
    // After ten ticks, for example, the display is near 66.5 and the swelling near 33.5.
    EXPECT_NEAR(p.visual->NeededValueInflare, 100 * (1 - seen.back() / 100), 1e-3f)
        << "the swelling follows the display";
}

TEST_F(BodyPart, HitPointsLandingOnZeroLeaveThePartFullySwollenAndAThirdHitBurstsIt) {
    LonePart p = makePart(scene(), false);
    frames(2);
    // 50 + 50 uses up exactly the 100 hit points. The display then closes in on zero, but each
    // tick takes only 4% of what is left, so it does not cross and the part does not burst; ten
    // seconds bring the swelling within 0.01 of 100.
    p.box->Damage(syringe(50), Vec3(0), Vec3(0));
    p.box->Damage(syringe(50), Vec3(0), Vec3(0));
    run(10);
    EXPECT_TRUE(p.part->IsAlive);
    EXPECT_FLOAT_EQ(p.part->CurentHp, 0);
    EXPECT_NEAR(p.mesh->blendShapeWeight(0), 100, 0.01f);
    // Now the target is -50. One second later the display, already close to zero, crosses it on
    // its first step, about 4% of 50, and the swelling passes 100.
    p.box->Damage(syringe(50), Vec3(0), Vec3(0));
    run(1.5f);
    EXPECT_FALSE(p.part->IsAlive);
    EXPECT_GE(p.visual->NeededValueInflare, 100) << "below zero the part swells past its maximum";
}

TEST_F(BodyPart, APartAuthoredWithoutHitPointsSwellsFullyInsteadOfNotANumber) {
    // With MaxHp at 0 a plain hit point ratio would be 0/0, which is NaN, and NaN compares unequal
    // to 100, so the check below would catch it.
    LonePart p = makePart(scene(), false, 0);
    frames(2);
    EXPECT_FLOAT_EQ(p.visual->NeededValueInflare, 100);
    EXPECT_FALSE(p.part->IsAlive);
}

TEST_F(BodyPart, ABurstSeversThePartAndEverythingBelowItFromTheRig) {
    Humanoid h = makeHumanoid(scene(), true);
    // Only the left arm gets the link; the right arm goes without one for the second half of the
    // test.
    h[BodyPartType::LHand].ConnectedPartController.emplace_back(&h[BodyPartType::LForeArm]);
    frames(2);
    Transform* enemyRoot = &h.root->transform();
    ASSERT_EQ(h.muscle(BodyPartType::LHand).state, MuscleState::Pinned);

    // Calling DeadPart directly bursts the part at once, without hit points, syringe delay or
    // display.
    h[BodyPartType::LHand].DeadPart();
    EXPECT_FALSE(h.box(BodyPartType::LHand).object().activeSelf());
    EXPECT_FALSE(h[BodyPartType::LForeArm].IsAlive) << "a linked part bursts with it";
    EXPECT_EQ(h.muscle(BodyPartType::LHand).state, MuscleState::Severed);
    EXPECT_EQ(h.muscle(BodyPartType::LForeArm).state, MuscleState::Severed);
    for (BodyPartType t : {BodyPartType::Head, BodyPartType::Body, BodyPartType::Taze, BodyPartType::LLeg,
                           BodyPartType::RLeg, BodyPartType::RHand, BodyPartType::RForeArm})
        EXPECT_EQ(h.muscle(t).state, MuscleState::Pinned) << partName(t);
    EXPECT_FALSE(h.bones[static_cast<int>(BodyPartType::LHand)]->transform().isChildOf(*enemyRoot))
        << "the limb falls on its own";
    EXPECT_TRUE(h.body->Alive);

    // An upper arm without a link: its forearm leaves the rig with it but stays a whole part,
    // and bursting it later must not cut anything else from the rig.
    h[BodyPartType::RHand].DeadPart();
    ASSERT_EQ(h.muscle(BodyPartType::RForeArm).state, MuscleState::Severed);
    ASSERT_TRUE(h[BodyPartType::RForeArm].IsAlive);
    // A snapshot taken after both arms are cut. The later burst of the loose forearm is compared
    // with it muscle by muscle, so a further cut or a muscle pinned again would show.
    std::vector<MuscleState> before;
    for (const Muscle& m : h.rig->muscles()) before.push_back(m.state);
    hit(h, BodyPartType::RForeArm, 500);
    run(2);
    EXPECT_FALSE(h[BodyPartType::RForeArm].IsAlive);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(h.rig->muscles()[i].state, before[i]) << "muscle " << i;
    EXPECT_TRUE(h.body->Alive) << "both legs still carry it";
}

TEST_F(BodyPart, ABurstPartIgnoresSyringesAndHazards) {
    Humanoid h = makeHumanoid(scene(), true);
    frames(2);
    h[BodyPartType::LLeg].DeadPart();
    int damaged = 0;
    h[BodyPartType::LLeg].OnDamaged.add([&] { ++damaged; });
    Bulet& b = hit(h, BodyPartType::LLeg, 80);
    h.box(BodyPartType::LLeg).DamageSimple(100);
    // Longer than the one second delay, so damage taken in by mistake would have landed before the
    // checks. The hit points stay at 100 because DeadPart does not spend them.
    run(1.5f);
    EXPECT_EQ(damaged, 0);
    EXPECT_FALSE(b.physicsStripped()) << "the syringe is not taken in";
    EXPECT_EQ(b.transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(h[BodyPartType::LLeg].CurentHp, 100);
    EXPECT_TRUE(h.body->Alive) << "a hazard on a burst part kills nothing";
}

TEST_F(BodyPart, OnlyTheEnemysOwnHeadPlaysTheHeadText) {
    SceneObject& canvas = scene().createObject("Feedback");
    canvas.setActive(false);
    auto& texts = canvas.add<FeedbackText>();
    texts.anim = &enemyAnimator(canvas);
    canvas.setActive(true);
    Humanoid h = makeHumanoid(scene(), true);
    h[BodyPartType::Body].PartType = BodyPartType::Head;  // says it is a head, but is not the body's Head
    frames(2);
    // The false head goes first, since the real one sets the flag that this check needs to find
    // still clear.
    hit(h, BodyPartType::Body, 10);
    EXPECT_FALSE(texts.anim->getBool("Head"));
    hit(h, BodyPartType::Head, 10);
    EXPECT_TRUE(texts.anim->getBool("Head"));
}

TEST_F(BodyPart, HitsStackEachOnItsOwnTimer) {
    LonePart p = makePart(scene(), false, 300);
    frames(2);
    p.box->Damage(syringe(40), Vec3(0), Vec3(0));
    // The first hit lands at 1.0 s and the second at 1.5 s. At 1.05 s only 40 is gone, 300 - 40 =
    // 260; at 1.55 s both are, 260 - 60 = 200.
    run(0.5f);
    p.box->Damage(syringe(60), Vec3(0), Vec3(0));
    run(0.55f);
    EXPECT_FLOAT_EQ(p.part->CurentHp, 260);
    run(0.5f);
    EXPECT_FLOAT_EQ(p.part->CurentHp, 200);
}

// ---------------------------------------------------------------- the visuals

using Visuals = EnemyTest;

TEST_F(Visuals, AChainOfMeshesSwellsByFallingAmounts) {
    SceneObject& o = scene().createObject("Chain");
    auto& chain = o.add<EnemyVisualMultipleInflare>();
    std::vector<SkinnedMeshRenderer*> meshes;
    for (int i = 0; i < 3; ++i) {
        meshes.push_back(&scene().createObject("Piece", &o.transform()).add<SkinnedMeshRenderer>());
        chain.ConectedRenderers.emplace_back(meshes.back());
    }
    // Piece i gets 100 * 0.6 / (i + 1): 60, 30 and 20.
    chain.WasDamaged(0.6f);
    EXPECT_FLOAT_EQ(meshes[0]->blendShapeWeight(0), 60);
    EXPECT_FLOAT_EQ(meshes[1]->blendShapeWeight(0), 30);
    EXPECT_FLOAT_EQ(meshes[2]->blendShapeWeight(0), 20);
    int deaded = 0;
    chain.WasDeaded.add([&] { ++deaded; });
    chain.Dead();
    chain.Dead();
    EXPECT_EQ(deaded, 1) << "a visual's burst happens once";
}

TEST_F(Visuals, APulseRunsAtSpeedOneOnAWholePartAndCapsAtItsMaximum) {
    LonePart p = makePart(scene(), false);
    SceneObject& look = scene().createObject("Pulse", &p.part->transform());
    look.setActive(false);
    auto& pulse = look.add<EnemyVisualPartMiganie>();
    pulse.Mesh = &look.add<SkinnedMeshRenderer>();
    SceneObject& sparks = scene().createObject("Sparks", &look.transform());
    pulse.Particles = &sparks.add<ParticleEffect>();
    pulse.Animation = AnimCurve::linear(0, 0, 1, 1);
    look.setActive(true);
    // Takes the place of the swelling visual before the first frame, so the first tick already
    // drives the pulse.
    p.part->VisualEfect = &pulse;
    frames(2);
    EXPECT_FLOAT_EQ(pulse.Speed, 1) << "the part sets the whole-health speed on its first tick";
    // A share of 3 is beyond a fully damaged part, so the pulse speed and the particle speed each
    // stop at their own maximum. No frame runs before the checks, so the part cannot set the speed
    // back.
    pulse.WasDamaged(3);
    EXPECT_FLOAT_EQ(pulse.Speed, pulse.SpeedMax);
    EXPECT_FLOAT_EQ(pulse.Particles->system().settings().simulationSpeed, pulse.ParticleMaxSimulationSpeed);
}

}  // namespace
}  // namespace enemytest
