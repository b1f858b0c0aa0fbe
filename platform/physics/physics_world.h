// The physics world: one Bullet dynamics world that simulates the scene's bodies and
// colliders on the engine's physics step, one fixed 0.02 s step per tick (so time scale 0
// freezes it and 0.2 slows it), and then tells behaviours about contacts and triggers.
//
// A step: apply queued changes (bodies and colliders added, removed, re-parented, layers
// changed), push moved transforms into the world, apply queued forces, run `beforeStep`,
// simulate, write dynamic bodies back to their transforms, then dispatch contact begin,
// trigger enter, stay (every later step still inside) and exit. Whatever the callbacks
// change is queued and applied after the last callback; a collider that was disabled or
// whose object is being destroyed gets no later callback of that step. No exit is sent for a
// collider that was disabled or destroyed.
//
// Behaviours are told on the collider's object and on its attached body's object. Contact
// begin needs a dynamic body on one side; triggers need one side that is not static.
//
// Create it after the Engine (it hooks into Engine::current()), or call attach(); destroy it
// whenever you like: components then simply leave the world.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/hook.h"
#include "platform/core/math.h"
#include "platform/core/signal.h"

namespace puff {

class Engine;
namespace detail {
struct WorldImpl;
}

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine* engine = nullptr);  // null: Engine::current(), if any
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The live world, or null.
    static PhysicsWorld* instance();

    void attach(Engine& engine);
    // One simulation step of dt seconds with its callbacks (the engine's hook calls this).
    void step(float dt);
    // Applies queued changes and pushes moved transforms now (queries do this themselves).
    void syncTransforms();

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // Raised inside each step after transforms and queued forces were applied, just before
    // the simulation (argument: dt). Ragdoll drives set their velocities here.
    Signal<float> beforeStep;

    struct Stats {
        std::size_t bodies = 0, colliders = 0, joints = 0, collisionObjects = 0, touchingPairs = 0;
        long steps = 0;
    };
    Stats stats() const;

    detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
    Engine* engine_ = nullptr;
    HookHandle hooks_[2];
};

void registerPhysicsTypes();

}  // namespace puff
