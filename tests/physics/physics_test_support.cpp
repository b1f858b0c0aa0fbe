/*
 * Builds scenes for the physics tests and records what the physics world reports. The builders
 * create an object, then add a collider or body to it and return a reference, so a test can go on
 * adjusting it. Running ticks makes the world call the recorder, which stores an entry first and
 * then passes the event to the test's own callback, if one is set.
 */
#include "tests/physics/physics_test_support.h"

#include "platform/core/value_type.h"

namespace puff::testing {

PUFF_DEFINE(Recorder, Behaviour)

namespace {
// Steps done so far by the current world, or 0 when there is none.
long currentTick() { return PhysicsWorld::instance() ? PhysicsWorld::instance()->stats().steps : 0; }
}  // namespace

int Recorder::count(const std::string& kind) const {
    int n = 0;
    // Each comparison adds 0 or 1.
    for (auto& h : heard) n += h.kind == kind;
    return n;
}

void Recorder::onContactBegin(const Contact& c) {
    heard.push_back({"contact", c.other.object().name, c.collider.object().name, currentTick(), c.relativeVelocity,
                     c.firstPoint().point, c.firstPoint().normal});
    // Last on purpose: the entry is already stored, and the callback may destroy this recorder, so
    // nothing of it may be touched afterwards.
    if (onContact) onContact(c);
}
void Recorder::onTriggerEnter(Collider& other) {
    heard.push_back({"enter", other.object().name, "", currentTick()});
    if (onEnter) onEnter(other);
}
void Recorder::onTriggerStay(Collider& other) { heard.push_back({"stay", other.object().name, "", currentTick()}); }
void Recorder::onTriggerExit(Collider& other) { heard.push_back({"exit", other.object().name, "", currentTick()}); }

// Undoes tables loaded by a test, since they outlive the fixture.
PhysicsTest::~PhysicsTest() { Layers::resetToDefaults(); }

void PhysicsTest::ticks(int n) { engine.runFrames(n, Time::kFixedDelta); }

SceneObject& PhysicsTest::object(const std::string& name, const Vec3& pos, Transform* parent) {
    SceneObject& o = scene().createObject(name, parent);
    // With a parent, pos is relative to it; without one it is a world position.
    if (parent) o.transform().setLocalPosition(pos);
    else o.transform().setPosition(pos);
    return o;
}

BoxCollider& PhysicsTest::box(SceneObject& o, const Vec3& size) {
    auto& b = o.add<BoxCollider>();
    b.setSize(size);
    return b;
}

SphereCollider& PhysicsTest::sphere(SceneObject& o, float radius) {
    auto& s = o.add<SphereCollider>();
    s.setRadius(radius);
    return s;
}

RigidBody& PhysicsTest::body(SceneObject& o, float mass, bool gravity) {
    auto& b = o.add<RigidBody>();
    b.setMass(mass);
    b.setUseGravity(gravity);
    return b;
}

SceneObject& PhysicsTest::ground() {
    SceneObject& g = object("ground", {0, -0.5f, 0});
    box(g, {40, 1, 40});
    return g;
}

}  // namespace puff::testing
