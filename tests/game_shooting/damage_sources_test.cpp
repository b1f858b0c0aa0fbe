// The hazards level authors place: a collider that hurts on every contact and a volume that
// keeps hurting and pushing what stays inside.
#include <gtest/gtest.h>

#include <cmath>

#include "game/shooting/DamageCollision.h"
#include "game/shooting/DuicaDamage.h"
#include "platform/core/scene.h"
#include "tests/game_shooting/shooting_fixture.h"

using namespace puff;
using namespace shooting_test;

namespace {

// Each ball carries its own sphere collider and rigid body, and a test that needs hits recorded
// adds a DamageProbe to it.
class Hazards : public ShootingWorld {
protected:
    SceneObject& ball(Vec3 pos, bool gravity) {
        SceneObject& o = scene().createObject("Ball");
        o.transform().setPosition(pos);
        o.add<SphereCollider>().setRadius(0.25f);
        o.add<RigidBody>().setUseGravity(gravity);
        return o;
    }
};

TEST_F(Hazards, DamageCollisionHurtsOnEveryContactWhileItCanDamage) {
    SceneObject& spikes = box("Spikes", {0, -0.5f, 0}, {10, 1, 10});
    auto& hazard = spikes.add<DamageCollision>();
    SceneObject& b = ball({0, 1, 0}, true);
    auto& victim = b.add<DamageProbe>();
    // Lifting the ball back to y = 1 with zero velocity ends the old contact, so each landing is a
    // new one. The floor's top is at y = 0 and the radius is 0.25, so the ball falls 0.75 units;
    // two drops give exactly two hits of 10.
    auto drop = [&] {
        b.transform().setPosition({0, 1, 0});
        b.get<RigidBody>()->setVelocity({0, 0, 0});
        ticks(40);
    };
    drop();
    drop();
    EXPECT_EQ(victim.simple, (std::vector<float>{10, 10}));
    // With the flag off the third landing adds nothing, and after Enable the fourth brings the
    // count to 3.
    hazard.CanDamage = false;
    drop();
    EXPECT_EQ(victim.simple.size(), 2u);
    hazard.Enable();
    drop();
    EXPECT_EQ(victim.simple.size(), 3u);
}

TEST_F(Hazards, DuicaDamageHurtsAndPushesHarderUpCloseWithoutBlowingUpAtItsCentre) {
    SceneObject& jet = box("Jet", {0, 0, 0}, {6, 2, 6});
    // As a trigger the box lets both balls rest inside it. It reaches x = 3, so the ball at x = 2
    // is fully within.
    jet.get<BoxCollider>()->setTrigger(true);
    auto& duica = jet.add<DuicaDamage>();
    duica.Power = 1;
    // Gravity is off, so velocity can only come from the volume's push.
    SceneObject& centre = ball({0, 0, 0}, false);
    SceneObject& far = ball({2, 0, 0}, false);
    auto& victim = centre.add<DamageProbe>();

    ticks(3);
    EXPECT_TRUE(victim.simple.empty()) << "off until enabled";
    EXPECT_EQ(centre.get<RigidBody>()->velocity(), Vec3(0));

    duica.Enable();
    ticks(1);
    ASSERT_FALSE(victim.simple.empty());
    EXPECT_EQ(victim.simple[0], DuicaDamage::kDamagePerTick);
    const Vec3 vc = centre.get<RigidBody>()->velocity(), vf = far.get<RigidBody>()->velocity();
    EXPECT_TRUE(std::isfinite(vc.z)) << "a body exactly at the emitter";
    EXPECT_GT(vc.z, 0.0f);
    EXPECT_GT(vf.z, 0.0f);
    // Both bodies start at rest and get the same single tick, so their speeds compare the pushes
    // directly.
    EXPECT_GT(vc.z, vf.z * 10) << "closer bodies are pushed harder";
}

}  // namespace
