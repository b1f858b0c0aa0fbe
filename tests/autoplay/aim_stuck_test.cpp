// The bot's check for stuck syringes on a throw's line: a syringe that glances off one (the
// target's own included) can miss, fly on armed and slide into a hostage beyond, so a line
// meeting one before the target's hit box is not clear; the syringe waiting in the thrower's
// hand and syringes behind the target's box do not count.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay_aim.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

namespace puffapp {
namespace {

using puff::Vec3;

TEST(AimClearOfStuck, AStuckSyringeBeforeTheTargetsBoxBlocksTheLine) {
    puff::registerPhysicsTypes();
    puff::Layers::resetToDefaults();
    const int boxLayer = puff::Layers::number("NoCollision"), stuckLayer = puff::Layers::number("StuckSyringe");
    struct Case {
        const char* what;
        Vec3 stuckAt;  // where a stuck syringe's collider sits
        int under;     // 0: loose in the scene, 1: stuck in the target, 2: held in the thrower's hand
        bool clear;
    };
    const Case cases[] = {
        {"a syringe stuck in someone else on the way", {0, 1.5f, 4}, 0, false},
        {"a syringe stuck in the target, sticking out towards the hand", {0, 1.5f, 9.4f}, 1, false},
        {"the syringe in the hand", {0, 1.5f, 0.3f}, 2, true},
        {"a syringe behind the target's box", {0, 1.5f, 11.5f}, 0, true},
        {"a syringe beside the line", {0.6f, 1.5f, 5}, 0, true},
    };
    for (const Case& c : cases) {
        puff::Engine engine;
        puff::PhysicsWorld world;
        puff::Scene& s = engine.scene();
        puff::SceneObject& thrower = s.createObject("Player");
        puff::SceneObject& enemy = s.createObject("Enemy");
        puff::SceneObject& body = s.createObject("BodyHitBox", &enemy.transform());
        body.layer = boxLayer;
        body.transform().setPosition(Vec3(0, 1.5f, 10));
        body.add<puff::BoxCollider>().setSize(Vec3(1));
        puff::Transform* parent = c.under == 1 ? &body.transform() : c.under == 2 ? &thrower.transform() : nullptr;
        puff::SceneObject& stuck = s.createObject("StuckCollider", parent);
        stuck.layer = stuckLayer;
        stuck.transform().setPosition(c.stuckAt);
        stuck.add<puff::BoxCollider>().setSize(Vec3(0.054f, 0.054f, 0.3f));
        engine.runFrames(1, puff::Time::kFixedDelta);
        const Vec3 hand(0, 1.5f, 0), aim(0, 1.5f, 10);
        EXPECT_EQ(AimTracker::clearOfStuck(hand, aim, enemy, &thrower), c.clear) << c.what;
        // Without it the line is clear.
        s.destroy(stuck);
        engine.runFrames(1, puff::Time::kFixedDelta);
        EXPECT_TRUE(AimTracker::clearOfStuck(hand, aim, enemy, &thrower)) << c.what << ", taken away";
    }
}

}  // namespace
}  // namespace puffapp
