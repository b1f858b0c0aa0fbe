// The bot's aim against moving targets and things in the way. It never throws along a line
// from the hand that something solid of someone else blocks (the finger's view ray starts at
// the camera and sees hit boxes only; the syringe flies from the hand and bounces off dead
// bodies, fallen shields and props). It follows how fast each enemy walks, so that when the
// middle of a part cannot be aimed at, a point led by the walk over the throw's time (kept on
// the part's box) is tried next. And it remembers the parts syringes missed: a part missed
// twice goes behind the enemy's other killing parts (the body after the head) unless those
// take many more syringes.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace puff {
class SceneObject;
}

class Bulet;
class CharacterPartController;
class Enemy;

namespace puffapp {

class AimTracker {
public:
    // From the press to the syringe leaving the hand (the throw animation), seconds.
    static constexpr float kReleaseDelay = 0.22f;

    // Once a frame, for the enemies of the arena the player stands at.
    void observe(const std::vector<Enemy*>& enemies, double now);
    // How fast the enemy moves (world units a second; zero until seen twice).
    puff::Vec3 velocity(const Enemy& e) const;
    // Where to aim at a part whose box centre is `centre` and half-size `half`, thrown from
    // `hand` with `bullet`: the centre led by the enemy's walk over the throw's time, the lead
    // kept inside the box.
    puff::Vec3 lead(const Enemy& e, const puff::Vec3& centre, float half, const puff::Vec3& hand,
                    const Bulet* bullet) const;

    // Whether a syringe thrown from `hand` at `aim` meets nothing solid on its way before
    // `target`'s own colliders: no dead body, shield, prop or ground of someone else (the view
    // ray the finger casts starts at the camera and looks at hit boxes only; the syringe flies
    // from the hand and bounces off everything). The `thrower`'s own colliders do not count.
    static bool clearPath(const puff::Vec3& hand, const puff::Vec3& aim, const puff::SceneObject& target,
                          const puff::SceneObject* thrower);

    // Whether a syringe thrown from `hand` at `aim`, as wide as a flying one, reaches
    // `target`'s hit boxes without touching a stuck syringe first (the target's own included):
    // one that glances off a stuck syringe may find no part, fly on still armed and slide
    // over the ground into whatever its probe meets there. The `thrower`'s own colliders (the
    // syringe in the hand among them) do not count.
    static bool clearOfStuck(const puff::Vec3& hand, const puff::Vec3& aim, const puff::SceneObject& target,
                             const puff::SceneObject* thrower);

    // A syringe thrown at `part` missed.
    void missed(CharacterPartController& part);
    // Syringes that missed `part` (while it lives).
    int misses(const CharacterPartController& part) const;
    // What the misses add to the syringes a part takes when the bot picks one: nothing for a
    // single miss, two for each once it missed twice.
    int missPenalty(const CharacterPartController& part) const {
        const int m = misses(part);
        return m >= 2 ? 2 * m : 0;
    }

private:
    struct Seen {
        puff::Ref<Enemy> enemy;
        puff::Vec3 at{0};
        double when = 0;
        puff::Vec3 velocity{0};
        bool moving = false;  // seen twice
    };
    struct Miss {
        puff::Ref<CharacterPartController> part;
        int count = 0;
    };
    std::vector<Seen> seen_;
    std::vector<Miss> misses_;
};

}  // namespace puffapp
