// The benchmark arena: the headless engine with the app's systems (physics, animation,
// tweens, cameras, input, UI), the shipped player rig, enemies made from the shipped
// templates (Walker, Runner, Brute, Bomber in turn), all awake and walking toward a player
// who backs away just faster than the quickest of them so that none ever arrives, and
// syringes made from the shipped template kept in flight over their heads.
#pragma once
#include <memory>
#include <vector>

#include "bench/game_bare_world.h"
#include "bench/game_phase_clock.h"
#include "bench/game_volley.h"

namespace puff {
class Engine;
class PhysicsWorld;
class Scene;
}  // namespace puff
namespace puffapp {
class GameSystems;
}

namespace gamebench {

// Asset root, settings, component types and an in-memory progress store, once per process.
void initGameData();

// What a bare Bullet world needs to hold and drive the bodies of the live physics world as
// they are now: every enemy's ragdoll, walking at its speed if it is on the move.
BareSetup bareSetupOf(puff::Scene& scene);

// Keeps `count` syringes from the shipped template in flight over the enemies' heads, thrown
// along the player's facing (see VolleyPlan); addVolley gives a bare world the same plan.
void startVolley(puff::Scene& scene, int count);
void addVolley(puff::Scene& scene, BareSetup& setup);
int syringesFlying(puff::Scene& scene);

struct ArenaOptions {
    int enemies = 10;
    int syringes = 30;
    int warmupFrames = 100;  // frames run before the arena counts as steady
};

class Arena {
public:
    explicit Arena(const ArenaOptions& options);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // One engine frame of 0.02 s: exactly one physics tick.
    void frame();

    PhaseClock& clock() { return clock_; }
    puff::Engine& engine() { return *engine_; }
    puff::PhysicsWorld& world();
    // What a bare Bullet world needs to hold and drive the same bodies from now on.
    BareSetup bareSetup();

    int enemiesWalking() const;
    int syringesFlying() const;

private:
    std::unique_ptr<puff::Engine> engine_;
    PhaseClock clock_;
    std::unique_ptr<puffapp::GameSystems> systems_;
    ArenaOptions options_;
};

}  // namespace gamebench
