// The small objectives: one throw, the must-not-be-hit character and the rescued one.
#include <gtest/gtest.h>

#include "game/route/SaveMeDamage.h"
#include "game/route/SaveMeObjective.h"
#include "game/route/ShootObjective.h"
#include "game/route/register_types.h"
#include "game/run/GameManager.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/BulletDamageEvent.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/register_types.h"
#include "platform/anim/animation_system.h"
#include "platform/core/source_dir.h"
#include "platform/data/assets.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_register.h"
#include "platform/ui/image.h"
#include "tests/game_route/route_support.h"

namespace {

// Checks objectives through the events that complete them: a throw raised by the ShootController,
// a hit passed on by a collider's relay, or the finish of an arena. arenaWith() puts an objective
// into an arena without advertisements and counts its WasFinished in finished, so a test can see
// both the objective's state and whether the arena heard of it. Components are configured before
// the first frame, and events are raised after it. The hostage tests extend this fixture with a
// character whose hits lose the run.
class ObjectivesTest : public RouteTest {
protected:
    ShootController& shooter() { return scene().createObject("Shooter").add<ShootController>(); }
    // A null objective leaves the list empty. The counter is shared, so with several arenas it
    // would give their sum.
    MovingArena& arenaWith(IObjective* o) {
        auto& a = scene().createObject("Arena").add<MovingArena>();
        a.EnableInterstitial = false;
        if (o) a.Objectives.push_back(o);
        a.WasFinished.add([this] { ++finished; });
        return a;
    }
    int finished = 0;
};

TEST_F(ObjectivesTest, AShootObjectiveIsDoneByTheFirstThrowAfterTheArrival) {
    auto& sc = shooter();
    auto& so = scene().createObject("Throw").add<ShootObjective>();
    int here = 0, done = 0;
    so.CharacterIsHere.add([&] { ++here; });
    so.ObjectiveIsFinish.add([&] {
        ++done;
        EXPECT_TRUE(so.Alive) << "ObjectiveIsFinish comes before the objective reports itself done";
    });
    auto& a = arenaWith(&so);
    frames(1);
    // The objective listens only from its activation, so this throw must leave it alive.
    sc.WasShoted.raise();  // a throw before the player got there
    EXPECT_TRUE(so.Alive);

    a.PlayerIsReached();
    a.PlayerIsReached();  // activated once
    EXPECT_EQ(here, 1);
    sc.WasShoted.raise();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(so.Alive);
    EXPECT_EQ(finished, 1);
    sc.WasShoted.raise();
    EXPECT_EQ(done, 1) << "it stops listening once done";
    EXPECT_EQ(finished, 1);
}

TEST_F(ObjectivesTest, AnAutoStartShootObjectiveTakesTheFirstThrowOfTheRunWhereverThePlayerIs) {
    auto& sc = shooter();
    auto& so = scene().createObject("Throw").add<ShootObjective>();
    // Set before the first frame, by the end of which the objective is already listening. No
    // arrival is simulated in this test.
    so.AutoStart = true;
    arenaWith(&so);
    frames(1);
    EXPECT_TRUE(so.wasAdded());
    sc.WasShoted.raise();
    EXPECT_FALSE(so.Alive);
    EXPECT_EQ(finished, 1);
}

TEST_F(ObjectivesTest, WithoutAnAimingControllerAShootObjectiveNeverCompletes) {
    auto& so = scene().createObject("Throw").add<ShootObjective>();
    auto& a = arenaWith(&so);
    frames(1);
    // With no ShootController in the scene there is nothing to listen to, so the arrival must pass
    // without a failure and leave the objective waiting.
    a.PlayerIsReached();
    frames(30);
    EXPECT_TRUE(so.Alive);
    EXPECT_EQ(finished, 0);
}

// Most tests here stand in for a hit by calling Test() on a relay; the last one throws a real
// syringe through the physics world. Relays are added over several frames, so a test must run
// enough of them before it hits anything.
class SaveMeDamageTest : public ObjectivesTest {
protected:
    // A character with a collider on itself and one on a child (and one on an inactive child,
    // which gets no relay).
    SaveMeDamage& character() {
        auto& body = scene().createObject("Hostage");
        body.add<puff::BoxCollider>();
        auto& head = scene().createObject("Head", &body.transform());
        head.add<puff::SphereCollider>();
        auto& hidden = scene().createObject("Hidden", &body.transform());
        hidden.add<puff::SphereCollider>();
        // Switched off before the first frame, so it is already inactive when the relays are
        // handed out.
        hidden.setActive(false);
        auto& anim = body.add<puff::Animator>();
        auto& s = body.add<SaveMeDamage>();
        s.anim = &anim;
        s.OnDead.add([this] { ++deaths; });
        return s;
    }
    // Returns null both when no object has the name and when the object has no relay. Slots in the
    // object list can be empty and are skipped.
    BulletDamageEvent* relayOn(const char* name) {
        for (auto& o : scene().objects())
            if (o && o->name == name) return o->get<BulletDamageEvent>();
        return nullptr;
    }
    puff::SceneObject* find(const char* name) {
        for (auto& o : scene().objects())
            if (o && o->name == name) return o.get();
        return nullptr;
    }
    int deaths = 0;
};

TEST_F(SaveMeDamageTest, EveryActiveColliderGetsAStickyRelayOnLayer9OnePerFrame) {
    character();
    frames(1);
    EXPECT_NE(relayOn("Hostage"), nullptr);
    EXPECT_EQ(relayOn("Head"), nullptr) << "one collider per frame";
    EXPECT_EQ(find("Hostage")->layer, SaveMeDamage::kHittableLayer);
    // Four frames in total, more than the two active colliders need at one a frame.
    frames(3);
    ASSERT_NE(relayOn("Head"), nullptr);
    EXPECT_TRUE(relayOn("Hostage")->SetParent);
    EXPECT_TRUE(relayOn("Head")->SetParent);
    EXPECT_EQ(find("Head")->layer, SaveMeDamage::kHittableLayer);
    EXPECT_EQ(relayOn("Hidden"), nullptr);
    EXPECT_EQ(find("Hidden")->layer, 0);
}

TEST_F(SaveMeDamageTest, TheFirstHitDeclaresTheLossOnceAndLaterHitsDoNothing) {
    auto& gm = scene().createObject("GameManager").add<GameManager>();
    int losses = 0;
    gm.OnLose.add([&] { ++losses; });
    auto& s = character();
    frames(4);
    // The hit lands on the child, yet the whole character goes down: the animator stops and both
    // colliders' objects leave the hittable layer.
    relayOn("Head")->Test();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(s.isAlive());
    EXPECT_FALSE(s.anim->enabled());
    EXPECT_EQ(find("Hostage")->layer, 0);
    EXPECT_EQ(find("Head")->layer, 0);

    gm.Revived();  // a revive puts the run back into play: a second hit must not lose again
    relayOn("Hostage")->Test();
    // Calling Dead() directly must be ignored as well, not only a hit through a relay.
    s.Dead();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(deaths, 1);
}

TEST_F(SaveMeDamageTest, AHitWithoutARunControllerStillDisablesTheCharacter) {
    auto& s = character();
    frames(4);
    // There is no GameManager to take the loss, but the character's own part, OnDead and stopping
    // the animator, must still run.
    relayOn("Hostage")->Test();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(s.anim->enabled());
}

TEST_F(SaveMeDamageTest, AThrownSyringeThatHitsTheShippedHostageLosesTheRun) {
    // Registration comes before the loading, because the templates are built from these component
    // types.
    puff::registerPhysicsTypes();
    puff::registerAnimTypes();
    puff::registerRenderTypes();
    registerShootingGameTypes();
    registerRouteGameTypes();
    puff::Layers::resetToDefaults();
    puff::data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/assets");
    // A local that lives to the end of the test, so it covers the whole flight of the syringe.
    puff::PhysicsWorld world;
    auto& gm = scene().createObject("GameManager").add<GameManager>();
    int losses = 0;
    gm.OnLose.add([&] { ++losses; });
    std::string error;
    puff::TemplateRef hostageT = puff::data::loadTemplate("templates/level/Hostage", error);
    ASSERT_TRUE(hostageT) << error;
    puff::SceneObject& hostage = scene().instantiate(*hostageT);
    hostage.transform().setPosition({0, 0, 5});
    frames(10);  // its colliders become hittable, one a frame
    auto* s = hostage.get<SaveMeDamage>();
    ASSERT_TRUE(s && s->isAlive());
    std::vector<puff::Collider*> colliders;
    hostage.getAllInChildren(colliders, false);
    ASSERT_FALSE(colliders.empty());
    // Aims at the position of the first collider's object rather than at the hostage's root, so
    // the throw is directed at something that can be hit.
    const puff::Vec3 aim = colliders.front()->transform().position();

    puff::TemplateRef syringeT = puff::data::loadTemplate("templates/syringes/Default", error);
    ASSERT_TRUE(syringeT) << error;
    puff::SceneObject& thrown = scene().instantiate(*syringeT);
    // Starts at the height of the target, which makes the flight level: d.y is 0. From z = 1 to
    // the hostage's root at z = 5 there are 4 units to cover.
    const puff::Vec3 from(0, aim.y, 1);
    const puff::Vec3 d = glm::normalize(aim - from);
    // The rotation looks along -d while the flight goes along d, so the syringe's forward axis
    // points back towards the thrower.
    thrown.transform().setPositionAndRotation(from, puff::lookRotation(-d));
    Bulet& b = *thrown.get<Bulet>();
    b.FlayDirection = d;
    b.Flay();
    // Waits for the loss for up to 120 frames, about two seconds, since the hit happens in flight
    // and not within Flay().
    ASSERT_TRUE(runUntil([&] { return losses > 0; }, 120)) << "the syringe went through the hostage";
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(s->isAlive());
    for (auto* c : colliders) EXPECT_EQ(c->object().layer, 0) << "back off the hittable layer";
}

TEST_F(ObjectivesTest, TheRescuedCharacterCheersWhenItsArenaFinishes) {
    auto& o = scene().createObject("Rescued");
    auto& img = o.add<puff::Image>();
    img.setSprite("sad");
    auto& save = o.add<SaveMeObjective>();
    auto& target = scene().createObject("Target").add<IObjective>();
    auto& a = arenaWith(&target);
    // The picture is tied to this arena's finish, not to an objective of its own: the rescued
    // character is not in the arena's list, and finishing the target is what swaps the sprite.
    save.arena = &a;
    save.RendererSprite = &img;
    save.sprite = "happy";
    frames(1);
    EXPECT_EQ(img.sprite(), "sad");
    target.ObjectiveFinish();
    EXPECT_EQ(img.sprite(), "happy");

    // Absent picture and animator are skipped.
    auto& bare = scene().createObject("Bare").add<SaveMeObjective>();
    bare.SetWined();
}

}  // namespace
