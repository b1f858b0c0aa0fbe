// The bot's view of the props round the arena the player stands at (they are no objectives:
// the arena ends without them). A TNT charge is worth its syringes when its blast would reach
// enemies that would take more syringes than the charge does, and no hostage. Balloons,
// shields and charges that reach nobody are popped or knocked down only when nothing else
// wants a syringe (every enemy left is finished by the syringes on their way, or none can be
// aimed at). A prop just thrown at is left alone until that syringe had the time to land.
#pragma once
#include <functional>
#include <vector>

#include "app/autoplay_find.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class Armor;
class DestructableUmflabile;
class Enemy;
class SaveMeDamage;
class TNT;

namespace puff {
class Camera;
}

namespace puffapp {

class PropsBot {
public:
    struct Aim {
        puff::Vec2 pixel{0};
        puff::Ref<puff::Behaviour> prop;
    };
    // An enemy still to kill and the fewest syringes that kill it.
    struct Foe {
        Enemy* enemy;
        int hits;
    };
    // Whether a throw at this world point is possible and where on the screen it goes.
    using Aimable = std::function<bool(const puff::Vec3&, puff::Vec2&)>;

    // A charge worth setting off now, if any.
    bool blastShot(const std::vector<Foe>& foes, const puff::Vec3& player, float damage, puff::Camera& cam,
                   const Aimable& aimable, Aim& out);
    // A prop to pop or knock down while nothing else wants a syringe, if any.
    bool idleShot(const puff::Vec3& player, puff::Camera& cam, const Aimable& aimable, Aim& out);
    // A syringe left the hand at `aim`.
    void thrown(const Aim& aim, double now);
    // The characters who must not be hit, as scene.findAll<SaveMeDamage>() finds them (valid
    // until the next call).
    const std::vector<SaveMeDamage*>& hostages(puff::Scene& scene) { return hostages_.in(scene); }

private:
    bool recentlyThrownAt(const puff::Behaviour* prop, double now) const;
    bool aimAt(puff::Behaviour& prop, puff::Camera& cam, const Aimable& aimable, Aim& out) const;
    bool hostageInReach(puff::Scene& scene, const puff::Vec3& at, float radius);

    struct Recent {
        puff::Ref<puff::Behaviour> prop;
        double at;
    };
    std::vector<Recent> recent_;
    // Looked for on every frame of a fight.
    FoundInScene<TNT> charges_;
    FoundInScene<Armor> shields_;
    FoundInScene<DestructableUmflabile> balloons_;
    FoundInScene<SaveMeDamage> hostages_;
};

}  // namespace puffapp
