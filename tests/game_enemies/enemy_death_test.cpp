// Enemy bodies and death: which bursts a humanoid survives, what a death pays and tells the
// arena, hazards, the explosive carrier whose first burst kills it, and the face.
#include "game/enemies/EnemyDeadShapeCreator.h"
#include "game/enemies/EnemyHeadLock.h"
#include "game/enemies/EnemyVisualPartMiganie.h"
#include "game/enemies/EnimyDeadparts.h"
#include "platform/core/template.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace enemytest {
namespace {

using EnemyDeath = EnemyTest;
using T = BodyPartType;

// One table row: the parts in `burst` go off in the order listed, `lives` is checked on both the
// body and its Enemy, and `pelvisWhole` is checked on Taze.
struct VitalCase {
    const char* label;
    std::vector<BodyPartType> burst;
    bool lives;
    bool pelvisWhole;
};

class VitalParts : public EnemyTest, public ::testing::WithParamInterface<VitalCase> {};

TEST_P(VitalParts, TheBodyDecidesWhetherTheHumanoidGoesOn) {
    const VitalCase& c = GetParam();
    Humanoid h = makeHumanoid(scene());
    frames(2);
    // Without a rig there are no hit boxes, so the parts are burst directly. No frame runs before
    // the checks: body and enemy must settle their state inside these calls.
    for (BodyPartType t : c.burst) h[t].DeadPart();
    EXPECT_EQ(h.body->Alive, c.lives);
    EXPECT_EQ(h.enemy->isAlive, c.lives) << "the enemy follows its body";
    EXPECT_EQ(h[T::Taze].IsAlive, c.pelvisWhole);
}

// Together the rows pin the survival rule. Losing Head or Body kills, and so does losing a leg
// together with both forearms; both forearms alone or both legs alone do not. Losing both legs
// takes Taze with them, yet losing Taze by itself is survived. LHand and RHand do not stand in for
// the forearms.
INSTANTIATE_TEST_SUITE_P(
    Humanoid, VitalParts,
    ::testing::Values(VitalCase{"oneLegWithForearms", {T::LLeg}, true, true},
                      VitalCase{"bothLegsAlsoBurstThePelvis", {T::LLeg, T::RLeg}, true, false},
                      VitalCase{"aLegAndBothForearms", {T::LForeArm, T::RForeArm, T::RLeg}, false, true},
                      VitalCase{"bothForearmsOnTwoLegs", {T::LForeArm, T::RForeArm}, true, true},
                      VitalCase{"bothHandsAreNotForearms", {T::LHand, T::RHand, T::LLeg}, true, true},
                      VitalCase{"pelvisAlone", {T::Taze}, true, false}, VitalCase{"head", {T::Head}, false, true},
                      VitalCase{"body", {T::Body}, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EnemyDeath, AnUnsetPartCountsAsBurst) {
    Humanoid h = makeHumanoid(scene());
    h.body->RLeg = nullptr;
    // The enemy has to outlast the 5.5 seconds run below, because Humanoid holds raw pointers that
    // dangle once the object is removed. The payout test shows the default delay is about two
    // seconds.
    h.enemy->DestroyCharacterTime = 10;
    frames(2);
    EXPECT_FALSE(h.body->HaveLegs());
    h[T::LForeArm].DeadPart();
    EXPECT_TRUE(h.body->Alive);
    h[T::RForeArm].DeadPart();
    EXPECT_FALSE(h.body->Alive) << "a missing leg and both forearms gone";
    run(5.5f);  // the clean-up skips the missing part
    EXPECT_FALSE(h[T::LLeg].IsAlive);
}

TEST_F(EnemyDeath, ADeadPieceLeavesOneFrozenCopyInItsPoseAndSize) {
    auto frozen = std::make_shared<Template>("Frozen");
    frozen->makeObject("Frozen", nullptr).add<MeshRenderer>();
    SceneObject& piece = scene().createObject("Piece");
    piece.transform().setPosition({1, 2, 3});
    piece.transform().setLocalScale(Vec3(2));
    piece.setActive(false);
    auto& mesh = piece.add<SkinnedMeshRenderer>();
    mesh.mesh.shape = "sphere";
    // At blend weight 100 the whole swell applies on each side, so a sphere one unit across bakes
    // to 1 + 2 * 0.1 = 1.2. The scale of 2 stays on the copy's transform; baked in as well, it
    // would be applied twice.
    mesh.swell = 0.1f;
    mesh.setBlendShapeWeight(0, 100);
    auto& shape = piece.add<EnemyDeadShapeCreator>();
    shape.RefObject = frozen;
    piece.setActive(true);
    shape.Dead();
    // The second call must leave the first copy alone, or the count of roots named Frozen below
    // would be 2.
    shape.Dead();
    ASSERT_TRUE(shape.Created());
    EXPECT_EQ(shape.Created()->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(shape.Created()->transform().localScale(), Vec3(2));
    auto baked = shape.Created()->get<MeshRenderer>()->currentMesh();
    ASSERT_TRUE(baked);
    EXPECT_NEAR(baked->bounds().size().x, 1.2f, 0.05f) << "the swollen pose, not the rest shape";
    int copies = 0;
    for (auto* r : scene().roots()) copies += r->name == "Frozen";
    EXPECT_EQ(copies, 1);
}

TEST_F(EnemyDeath, ADeadEnemyPaysOnceTellsItsArenaOnceAndIsRemovedAMomentLater) {
    Humanoid h = makeHumanoid(scene(), true);
    Humanoid other = makeHumanoid(scene(), false, {2, 0, 10});
    h.enemy->MoneyPrice = 7;
    MovingArena& arena = makeArena(scene(), {h.enemy, other.enemy});
    int told = 0, finished = 0;
    h.enemy->WasKilled.add([&] { ++told; });
    arena.WasFinished.add([&] { ++finished; });
    frames(2);

    // Four routes into death within one frame: two vital parts, a hazard on a hit box and a direct
    // Dead. If each of them paid, the money would be 28 instead of 7.
    h[T::Head].DeadPart();
    h[T::Body].DeadPart();
    h.box(T::LLeg).DamageSimple(1);
    h.enemy->Dead();
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 1);
    EXPECT_EQ(InGameMoneyHelper::CurentEarnedMoney, 7);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(h.enemy->Alive);
    EXPECT_EQ(finished, 0) << "the other enemy still stands";
    EXPECT_FALSE(h.anim->enabled());
    EXPECT_TRUE(h.rig->isDead()) << "the ragdoll goes limp";

    Ref<SceneObject> root(h.root);
    // At 60 frames a second this is 114 frames and the next run adds 12, so the removal has to
    // fall between 1.9 and 2.1 seconds after the death.
    run(1.9f);
    EXPECT_TRUE(root);
    run(0.2f);
    EXPECT_FALSE(root);
}

TEST_F(EnemyDeath, TwoEnemiesDyingInOneFrameBothPayAndTheArenaFinishesOnce) {
    Humanoid a = makeHumanoid(scene(), true);
    Humanoid b = makeHumanoid(scene(), true, {2, 0, 10});
    a.enemy->MoneyPrice = 10;
    b.enemy->MoneyPrice = 15;
    MovingArena& arena = makeArena(scene(), {a.enemy, b.enemy});
    int finished = 0;
    arena.WasFinished.add([&] { ++finished; });
    frames(2);
    // The deaths take different routes, a burst head and a hazard on a hand, with no frame in
    // between.
    a[T::Head].DeadPart();
    b.box(T::RHand).DamageSimple(3);
    frames(10);
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 2);
    EXPECT_EQ(InGameMoneyHelper::CurentEarnedMoney, 25);
    EXPECT_EQ(finished, 1);
}

TEST_F(EnemyDeath, AHazardKillsAtOnceAndTheRestBurstsFiveSecondsLater) {
    Humanoid h = makeHumanoid(scene(), true);
    h.enemy->DestroyCharacterTime = 10;
    frames(2);
    // Zero damage still kills, so the amount does not decide. The parts stay whole at first and
    // burst between 4.9 and 5.1 seconds later; the raised DestroyCharacterTime keeps the enemy
    // around for that.
    h.box(T::LForeArm).DamageSimple(0);
    EXPECT_FALSE(h.body->Alive);
    for (BodyPartType t : kAllParts) EXPECT_TRUE(h[t].IsAlive) << partName(t);
    run(4.9f);
    EXPECT_TRUE(h[T::Head].IsAlive);
    run(0.2f);
    for (BodyPartType t : kAllParts) EXPECT_FALSE(h[t].IsAlive) << partName(t);
}

TEST_F(EnemyDeath, APartOutsideTheBodyPassesAHazardOnThroughItsFirstLinkedPartWithABody) {
    Humanoid h = makeHumanoid(scene());
    SceneObject& o = scene().createObject("Loose");
    auto& loose = o.add<CharacterPartController>();
    auto& bare = scene().createObject("Bare").add<CharacterPartController>();
    // With the bodiless link listed first, the hazard has to look past it to LLeg; stopping at the
    // first link would leave the humanoid alive.
    loose.ConnectedPartController = {&bare, &h[T::LLeg]};
    frames(2);
    bare.Damage(5);
    EXPECT_TRUE(h.body->Alive) << "no body anywhere: nothing happens";
    loose.Damage(5);
    EXPECT_FALSE(h.body->Alive);
}

// An enemy carrying explosives: three parts with pulsing visuals and one dead-part effect.
struct Carrier {
    SceneObject* root;
    EnemyPartControllerTnt* body;
    Enemy* enemy;
    std::vector<CharacterPartController*> parts;
    std::vector<DamagiablePart*> boxes;
    // Held as Ref because the pulses are destroyed when the carrier dies, and the test then asks
    // each one whether it is gone.
    std::vector<Ref<EnemyVisualPartMiganie>> pulses;
    EnimyDeadparts* piece;
};

Carrier makeCarrier(Scene& s) {
    Carrier c;
    SceneObject& root = s.createObject("Carrier");
    root.setActive(false);
    c.root = &root;
    c.body = &root.add<EnemyPartControllerTnt>();
    c.enemy = &root.add<Enemy>();
    c.enemy->Parts = c.body;
    for (int i = 0; i < 3; ++i) {
        SceneObject& po = s.createObject("Part" + std::to_string(i), &root.transform());
        auto& part = po.add<CharacterPartControllerTNT>();
        part.enemy = c.body;
        SceneObject& hit = s.createObject("HitBox", &po.transform());
        auto& box = hit.add<DamagiablePart>();
        part.Parts.emplace_back(&box);
        SceneObject& look = s.createObject("Pulse", &po.transform());
        auto& pulse = look.add<EnemyVisualPartMiganie>();
        pulse.Mesh = &look.add<SkinnedMeshRenderer>();
        part.VisualEfect = &pulse;
        c.body->Parts.emplace_back(&part);
        c.parts.push_back(&part);
        c.boxes.push_back(&box);
        c.pulses.emplace_back(&pulse);
    }
    SceneObject& piece = s.createObject("Barrel", &root.transform());
    piece.add<SkinnedMeshRenderer>();
    // Renderer and Particles are not assigned here although the test reads both, so the component
    // has to find the mesh on its own object and the effect on the Dust child.
    c.piece = &piece.add<EnimyDeadparts>();
    s.createObject("Dust", &piece.transform()).add<ParticleEffect>();
    c.body->Particles.emplace_back(c.piece);
    root.setActive(true);
    return c;
}

TEST_F(EnemyDeath, AnExplosiveCarrierDiesWithItsFirstBurstAndEverythingGoesOffTogether) {
    SceneObject& canvas = scene().createObject("Feedback");
    canvas.setActive(false);
    auto& texts = canvas.add<FeedbackText>();
    texts.anim = &enemyAnimator(canvas);
    canvas.setActive(true);
    Carrier c = makeCarrier(scene());
    frames(2);
    for (auto* p : c.parts) EXPECT_FLOAT_EQ(p->SpeedInflare, 6) << "the carrier forces its inflation speed";
    ParticleEffect* dust = c.piece->Particles.get();
    ASSERT_TRUE(dust);
    EXPECT_FALSE(dust->object().activeSelf());

    // One part of three is hit and gets 36 frames to swell and burst. The other two boxes are
    // untouched, so the body's death comes from this burst alone.
    c.boxes[0]->Damage(syringe(200), Vec3(0), Vec3(0));
    run(0.6f);
    EXPECT_FALSE(c.parts[0]->IsAlive);
    EXPECT_FALSE(c.body->Alive);
    EXPECT_FALSE(c.enemy->isAlive);
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 1);
    EXPECT_TRUE(dust->object().activeSelf()) << "the dead-part effects go off with the death";
    EXPECT_FALSE(c.piece->Renderer->enabled());
    // The test animator's controller has one state and no transitions, so nothing consumes the
    // trigger and it stays readable until resetTrigger. That is what tells the second burst from
    // the first.
    EXPECT_TRUE(texts.anim->getBool("Boom"));
    frames(1);
    for (auto& pulse : c.pulses) EXPECT_FALSE(pulse) << "every part's pulse went at once";

    // The parts still whole keep ticking without their visuals, and burst later on their own.
    texts.anim->resetTrigger("Boom");
    c.boxes[1]->Damage(syringe(200), Vec3(0), Vec3(0));
    run(0.6f);
    EXPECT_FALSE(c.parts[1]->IsAlive);
    EXPECT_TRUE(texts.anim->getBool("Boom")) << "a burst after the death sounds again";
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 1);
}

TEST_F(EnemyDeath, TheFaceTurnsHurtThenDeadAndNeverBack) {
    Humanoid h = makeHumanoid(scene(), true);
    // makeHumanoid has already activated the root; it is switched off again so that the face's
    // fields are set before its creation steps run.
    h.root->setActive(false);
    auto& head = h.bones[static_cast<int>(T::Head)]->add<SkinnedMeshRenderer>();
    head.setSharedMaterials({Material::create("skin"), Material::create("face")});
    auto& face = h.root->add<EnemyHeadLock>();
    face.renderer = &head;
    face.part = h.body;
    face.DefoultMaterial.color = Color(1, 1, 1, 0.5f);
    face.DamagedMaterial.color = Color(1, 0, 0);
    face.DeadMaterial.color = Color(0, 0, 1);
    h.root->setActive(true);
    frames(2);
    auto faceColor = [&] { return head.sharedMaterials()[1]->color; };
    EXPECT_EQ(faceColor(), glm::vec4(1, 1, 1, 0.5f));
    hit(h, T::LHand, 1);
    EXPECT_EQ(faceColor(), glm::vec4(1, 0, 0, 1));
    // The same damage of 1 gives the hurt colour on a hand and the dead colour on the head, both
    // without a frame in between.
    hit(h, T::Head, 1);
    EXPECT_EQ(faceColor(), glm::vec4(0, 0, 1, 1));
    hit(h, T::RLeg, 1);
    face.OnHited();
    EXPECT_EQ(faceColor(), glm::vec4(0, 0, 1, 1)) << "dead stays dead";
    EXPECT_EQ(head.sharedMaterials()[0]->name, "skin");

    // A head with a single material has no face slot: the face is left alone.
    auto& plain = scene().createObject("Plain").add<SkinnedMeshRenderer>();
    plain.setSharedMaterials({Material::create("only")});
    face.renderer = &plain;
    // Writing slot 1 here would run past the one-element list or make it grow, which the size
    // check would show.
    face.SetDefoult();
    EXPECT_EQ(plain.sharedMaterials().size(), 1u);
    EXPECT_EQ(plain.sharedMaterials()[0]->name, "only");
}

}  // namespace
}  // namespace enemytest
