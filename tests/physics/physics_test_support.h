// A headless engine with a physics world, object builders and a behaviour that records
// what the physics world told it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/contact.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace puff::testing {

struct Heard {
    std::string kind;   // "contact", "enter", "stay", "exit"
    std::string other;  // the other collider's object
    std::string self;   // our collider's object (contacts)
    long tick = 0;
    Vec3 relativeVelocity{0};
    Vec3 point{0};
    Vec3 normal{0};
};

class Recorder final : public Behaviour {
    PUFF_TYPE(Recorder)
public:
    static void describe(Schema<Recorder>&) {}
    std::vector<Heard> heard;
    std::function<void(const Contact&)> onContact;
    std::function<void(Collider&)> onEnter;
    int count(const std::string& kind) const;

    void onContactBegin(const Contact& c) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Layers::resetToDefaults(); }
    ~PhysicsTest() override;

    Scene& scene() { return engine.scene(); }
    // One frame of exactly one physics tick.
    void ticks(int n);
    long tick() const { return world.stats().steps; }

    SceneObject& object(const std::string& name, const Vec3& pos, Transform* parent = nullptr);
    BoxCollider& box(SceneObject& o, const Vec3& size);
    SphereCollider& sphere(SceneObject& o, float radius);
    RigidBody& body(SceneObject& o, float mass = 1, bool gravity = true);
    SceneObject& ground();  // a static 40 x 1 x 40 box whose top is at y = 0

    Engine engine;
    PhysicsWorld world;
};

}  // namespace puff::testing
