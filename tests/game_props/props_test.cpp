// Armour, the piggy bank, the force volume and the rider trigger: each prop's answer to a
// syringe and to a hazard.
#include "game/props/AddForceOnTriger.h"
#include "game/props/Armor.h"
#include "game/props/CharacterTrigerEnterEvent.h"
#include "game/props/PiggyCoinBonus.h"
#include "game/route/MovingController.h"
#include "game/shooting/IDamagiable.h"
#include "platform/core/log.h"
#include "tests/game_props/props_fixture.h"

namespace proptest {
namespace {

using Props = EnemyTest;

// Both the armour and its loose piece may be destroyed, at different times, so each has a Ref to
// test for life beside the raw pointer used for calls. Check the Ref before following the pointer.
struct Armoured {
    Armor* armor;
    Ref<SceneObject> armorRef;
    SceneObject* loose;
    Ref<SceneObject> looseRef;
    SceneObject* holder;
};

Armoured makeArmour(Scene& s) {
    Armoured a;
    a.holder = &s.createObject("Knight");
    a.holder->transform().setPosition({0, 0, 5});
    SceneObject& o = s.createObject("Helmet", &a.holder->transform());
    // The holder stands at height 0, so the helmet's world height is 2. The syringe test relies on
    // that number after the loose piece has left its parent.
    o.transform().setLocalPosition({0, 2, 0});
    a.armor = &o.add<Armor>();
    a.armorRef = &o;
    a.loose = &s.createObject("LooseHelmet", &a.holder->transform());
    a.loose->setActive(false);
    a.looseRef = a.loose;
    a.armor->EnablePart = a.loose;
    return a;
}

TEST_F(Props, ArmourKnockedOffByASyringeLeavesItsLoosePieceForGood) {
    Armoured a = makeArmour(scene());
    Bulet& b = syringe(50);
    // CanDamage is switched on by hand so that finding it false afterwards proves the armour
    // cleared it.
    b.CanDamage = true;
    a.armor->Damage(b, Vec3(0), Vec3(0));
    EXPECT_FALSE(b.CanDamage) << "the syringe can hurt nothing more";
    frames(1);
    EXPECT_FALSE(a.armorRef);
    ASSERT_TRUE(a.looseRef);
    EXPECT_TRUE(a.loose->activeSelf());
    EXPECT_EQ(a.loose->transform().parent(), nullptr);
    // The loose piece keeps its world position when it is detached. Keeping the local position
    // alone would not be enough if the holder were moved off height 0.
    EXPECT_NEAR(a.loose->transform().position().y, 2, 1e-5);
    // Five seconds is well beyond the 1.2 s or so after which a hazard hit removes the loose
    // piece, so this shows that a syringe hit sets no such timer.
    run(5);
    EXPECT_TRUE(a.looseRef);
}

// The steps add up to 0.05, 0.15, 0.35, 1.15 and 1.55 s after the hit. The piece is hidden at the
// first, shown at the second, the armour is gone by the third, and the piece goes between the last
// two. Unlike after a syringe, it stays under its holder throughout.
TEST_F(Props, ArmourHitByAHazardShowsItsLoosePieceBriefly) {
    Armoured a = makeArmour(scene());
    a.armor->DamageSimple(10);
    run(0.05f);
    EXPECT_FALSE(a.loose->activeSelf());
    run(0.1f);
    EXPECT_TRUE(a.loose->activeSelf());
    run(0.2f);
    EXPECT_FALSE(a.armorRef);
    EXPECT_EQ(a.loose->transform().parent(), &a.holder->transform());
    run(0.8f);
    EXPECT_TRUE(a.looseRef);
    run(0.4f);
    EXPECT_FALSE(a.looseRef) << "gone about 1.2 s after it showed";
}

// With DestroyOnShoot off, neither kind of hit removes the armour or shows the loose piece, yet
// the syringe is still used up: the armour goes on shielding what is behind it.
TEST_F(Props, ArmourThatStaysIgnoresHits) {
    Armoured a = makeArmour(scene());
    a.armor->DestroyOnShoot = false;
    Bulet& b = syringe(50);
    b.CanDamage = true;
    a.armor->Damage(b, Vec3(0), Vec3(0));
    a.armor->DamageSimple(100);
    run(1);
    EXPECT_FALSE(b.CanDamage);
    EXPECT_TRUE(a.armorRef);
    EXPECT_FALSE(a.loose->activeSelf());
}

TEST_F(Props, ThePiggyBankSwellsForFiftySecondsThenPaysOnceAndFinishesItsObjective) {
    SceneObject& o = scene().createObject("Piggy");
    // The piggy bank stays inactive until its mesh and text are set, so it doesn't start up with
    // those fields empty.
    o.setActive(false);
    auto& piggy = o.add<PiggyCoinBonus>();
    auto& mesh = scene().createObject("Mesh", &o.transform()).add<SkinnedMeshRenderer>();
    piggy.Mesh = &mesh;
    SceneObject& text = scene().createObject("Coins", &o.transform());
    text.setActive(false);
    Ref<SceneObject> textRef(&text);
    piggy.Text = &text;
    o.setActive(true);
    // The piggy bank is the arena's sole objective, so its death alone has to finish the arena.
    // The counter also shows that this is reported once.
    MovingArena& arena = enemytest::makeArena(scene(), {&piggy});
    int finished = 0;
    arena.WasFinished.add([&] { ++finished; });
    frames(2);
    piggy.DamageSimple(1000);
    run(1);
    EXPECT_FALSE(piggy.swelling()) << "only a syringe starts it";
    Bulet& b = syringe(50);
    piggy.Damage(b, Vec3(0), Vec3(0));
    EXPECT_TRUE(b.physicsStripped());
    run(25);
    // Blend shape 2 swells by two a second: 25 s gives 50, and the full 100 is due at 50 s. The
    // runs below stop at 49.8 s and 50.2 s to bracket the burst.
    EXPECT_NEAR(mesh.blendShapeWeight(2), 50, 0.5f);
    EXPECT_TRUE(piggy.IsAlive());
    run(24.8f);
    EXPECT_TRUE(piggy.IsAlive());
    run(0.4f);
    EXPECT_FALSE(piggy.IsAlive());
    EXPECT_EQ(finished, 1);
    // These totals are static and not tied to one piggy bank, so the exact figures hold as long as
    // nothing was paid into them before this point.
    EXPECT_EQ(InGameMoneyHelper::MoneyPigs, 200);
    EXPECT_EQ(InGameMoneyHelper::KilledPygs, 1);
    EXPECT_FALSE(mesh.object().activeSelf());
    EXPECT_TRUE(text.activeSelf());
    // A second explosion is forced on the dead piggy bank. The payout must not be repeated, so the
    // total stays at 200 and doesn't reach 400.
    piggy.GoExplode();
    EXPECT_EQ(InGameMoneyHelper::MoneyPigs, 200) << "paid once";
    run(8.2f);
    EXPECT_FALSE(textRef);
}

// A target that records what hurt it.
class Dummy final : public Behaviour, public IDamagiable {
    PUFF_TYPE(Dummy)
public:
    float taken = 0;
    int hits = 0;
    // Syringe hits are deliberately not recorded, so hits and taken count just what arrives
    // through DamageSimple.
    void Damage(Bulet&, Vec3, Vec3) override {}
    void DamageSimple(float amount) override {
        taken += amount;
        ++hits;
    }
    static void describe(Schema<Dummy>&) {}
};
PUFF_DEFINE(Dummy, Behaviour)

struct Volume {
    AddForceOnTriger* force;
    RigidBody* a;
    RigidBody* b;
    Dummy* da;
    Dummy* db;
};

// Both bodies start inside the trigger sphere of radius 2. Their centres are 1 apart and their
// radii 0.3, which leaves a gap of 0.4, so they don't push each other.
Volume makeVolume(Scene& s) {
    Volume v;
    SceneObject& o = s.createObject("Volume");
    o.transform().setPosition({0, 0, 10});
    auto& sphere = o.add<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(2);
    v.force = &o.add<AddForceOnTriger>();
    v.force->force = {0, 5, 0};
    auto body = [&](const Vec3& at, Dummy*& d) {
        SceneObject& b = s.createObject("Body");
        b.transform().setPosition(at);
        b.add<SphereCollider>().setRadius(0.3f);
        auto& rb = b.add<RigidBody>();
        // The force points along y, so gravity would spoil the checks that an unserved body has a
        // vertical velocity of exactly 0.
        rb.setUseGravity(false);
        d = &b.add<Dummy>();
        return &rb;
    };
    v.a = body({0.5f, 0, 10}, v.da);
    v.b = body({-0.5f, 0, 10}, v.db);
    return v;
}

TEST_F(Props, AnEnabledForceVolumeServesExactlyOneCollider) {
    Volume v = makeVolume(scene());
    // The bodies already overlap the volume while it is disabled. Enabling it must therefore serve
    // a body that is inside, not just one that enters later.
    frames(3);
    EXPECT_EQ(v.da->hits + v.db->hits, 0) << "disabled";
    v.force->Enable();
    frames(3);
    EXPECT_EQ(v.da->hits + v.db->hits, 1);
    EXPECT_FLOAT_EQ(v.da->taken + v.db->taken, 100);
    // Which of the two bodies gets served is left open, so the test compares the larger and the
    // smaller velocity and the sums of the hits.
    const float flung = std::max(v.a->velocity().y, v.b->velocity().y);
    EXPECT_GT(flung, 0);
    EXPECT_FLOAT_EQ(std::min(v.a->velocity().y, v.b->velocity().y), 0);
    EXPECT_FALSE(v.force->IsEnabled);
}

TEST_F(Props, AddFlingsEverythingInTheSphereAndKillsASecondLaterWhenAsked) {
    for (bool kill : {false, true}) {
        Volume v = makeVolume(scene());
        v.force->KillDamagiable = kill;
        frames(2);
        // Add needs no Enable call first, and unlike the enabled trigger it reaches both bodies at
        // once.
        v.force->Add();
        frames(2);
        EXPECT_GT(v.a->velocity().y, 0);
        EXPECT_GT(v.b->velocity().y, 0);
        // The damage is delayed: none has come after 0.8 s, and 1000 each has come after 1.2 s if
        // KillDamagiable is set. Without that flag the bodies are just flung.
        run(0.8f);
        EXPECT_EQ(v.da->hits, 0);
        run(0.4f);
        EXPECT_FLOAT_EQ(v.da->taken, kill ? 1000 : 0);
        EXPECT_FLOAT_EQ(v.db->taken, kill ? 1000 : 0);
        // Each round builds its volume at the same place, so the old one has to go or its bodies
        // would overlap those of the next round.
        scene().destroy(v.force->object());
        scene().destroy(v.a->object());
        scene().destroy(v.b->object());
        frames(1);
    }
}

TEST_F(Props, TheRiderTriggerFiresOnceForThePlayerAndLosesItsBody) {
    puff::log::Capture quiet;  // a route follower without a road says so
    SceneObject& gate = scene().createObject("Gate");
    gate.transform().setPosition({0, 0, 10});
    auto& box = gate.add<BoxCollider>();
    box.setTrigger(true);
    box.setSize({4, 4, 1});
    gate.add<RigidBody>().setKinematic(true);
    auto& trigger = gate.add<CharacterTrigerEnterEvent>();
    int entered = 0;
    trigger.OnEntered.add([&] { ++entered; });
    auto mover = [&](const char* name, bool player) {
        SceneObject& o = scene().createObject(name);
        o.transform().setPosition({0, 0, 5});
        o.add<SphereCollider>().setTrigger(true);
        if (player) o.add<MovingController>();
        return &o;
    };
    // The stray has the same collider as the rider but no MovingController, which shows that this
    // component decides who counts as the player.
    SceneObject* stray = mover("Stray", false);
    frames(2);
    stray->transform().setPosition({0, 0, 10});
    frames(3);
    EXPECT_EQ(entered, 0);
    SceneObject* rider = mover("Rider", true);
    frames(2);
    rider->transform().setPosition({0, 0, 10});
    frames(3);
    EXPECT_EQ(entered, 1);
    // The gate drops its rigid body once it has fired. The rider then leaves and comes back, and
    // the count must stay at 1.
    EXPECT_EQ(gate.get<RigidBody>(), nullptr);
    rider->transform().setPosition({0, 0, 5});
    frames(3);
    rider->transform().setPosition({0, 0, 10});
    frames(3);
    EXPECT_EQ(entered, 1);
}

}  // namespace
}  // namespace proptest
