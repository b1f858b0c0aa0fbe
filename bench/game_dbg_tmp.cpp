/*
 * Runs a level for 600 frames, prints its physics statistics and its bodies by root object, then
 * times a bare copy of the same world. The game is not advanced after those frames, so its figures
 * all describe one moment.
 */
#include <cstdio>
#include <map>
#include <chrono>
#include "bench/game_arena.h"
#include "bench/game_bare_world.h"
#include "bench/game_headless.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/world_impl.h"
int main(int argc, char** argv) {
    int level = argc > 1 ? atoi(argv[1]) : 1;
    gamebench::HeadlessGame g({.level = level});
    for (int i = 0; i < 600; ++i) g.frame();
    auto st = puff::PhysicsWorld::instance()->stats();
    std::printf("bodies %zu colliders %zu joints %zu objects %zu touching %zu\n", st.bodies, st.colliders, st.joints, st.collisionObjects, st.touchingPairs);
    std::map<std::string, int> byRoot;
    for (auto* rb : g.engine().scene().findAll<puff::RigidBody>()) {
        // Climbing to the topmost parent counts all bodies of one hierarchy under a single name,
        // with kinematic ones apart.
        const puff::Transform* t = &rb->transform(); while (t->parent()) t = t->parent();
        byRoot[t->object().name + (rb->isKinematic() ? " (kin)" : "")]++;
    }
    for (auto& [k, v] : byRoot) std::printf("  %s: %d bodies\n", k.c_str(), v);
    auto& w = puff::PhysicsWorld::instance()->impl();
    // Each active object adds 1; sleeping ones add 0.
    int active = 0; for (int i = 0; i < w.world.getNumCollisionObjects(); ++i) active += w.world.getCollisionObjectArray()[i]->isActive();
    gamebench::BareWorld bare(*puff::PhysicsWorld::instance(), gamebench::bareSetupOf(g.engine().scene()));
    // These steps let the fresh copy build its pairs and contacts before the clock starts.
    for (int i = 0; i < 50; ++i) bare.tick();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) bare.tick();
    std::printf("bare step %.1f us\n", std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 2000);
    std::printf("active objects %d, manifolds %d, behaviours %zu, scene objects %zu\n", active, w.dispatcher.getNumManifolds(), g.engine().scene().behaviourCount(), g.engine().scene().objects().size());
}
