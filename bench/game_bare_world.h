// The floor the game's frame is measured against: the same collision objects, shapes,
// masses, joints and pair filtering as the game's physics world at one moment, copied into
// a plain btDiscreteDynamicsWorld and driven by hand the way the game drives them: ragdoll
// bones pinned to their pose as their enemy walks toward the player, hit boxes kept on their bones, and
// syringes relaunched on the same plan. Nothing of the engine runs in its tick.
#pragma once
#include <memory>
#include <vector>

#include "bench/game_volley.h"
#include "platform/core/math.h"

class btRigidBody;

namespace puff {
class PhysicsWorld;
}

namespace gamebench {

// An enemy walks as the game's enemies do: straight at the player on the ground plane at its
// speed, until within reach.
struct BareEnemy {
    puff::Vec3 position{0};
    float speed = 0;                        // m/s
    float reach = 0;                        // stops walking this near the player
    std::vector<const btRigidBody*> bones;  // its ragdoll's bodies in the game's world
};

struct BareSetup {
    std::vector<BareEnemy> enemies;
    std::vector<const btRigidBody*> syringes;  // by volley slot (null: the slot is empty now)
    VolleyPlan plan;
    long tick = 0;         // the volley's next physics tick
    puff::Vec3 player{0};  // where the player stands now
    puff::Vec3 playerVelocity{0};
};

class BareWorld {
public:
    BareWorld(puff::PhysicsWorld& game, const BareSetup& setup);
    ~BareWorld();
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // One 0.02 s step with its drive.
    void tick();

    int collisionObjects() const;
    int dynamicBodies() const;
    int constraints() const;
    int touchingManifolds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gamebench
