// The autoplay bot: plays the game through the same input a finger gives (scripted touches
// on puff::Input). It presses the playfield below the top band to start a run; at an arena
// it picks a live enemy (the nearest first) and the body part that kills it with the fewest
// syringes, projects that part's hit box to the screen through the main camera and holds a
// finger there until the syringe leaves the hand, then lifts it and waits for the next one;
// it never throws along a line that passes a character who must not be hit, nor one that
// something solid blocks, and turns from a part it keeps missing (autoplay_aim.h). A charge
// among enemies goes first when its blast saves syringes; balloons and shields get the
// syringes nothing else wants (autoplay_props.h). With no enemy left to throw at it serves the
// route's pieces (autoplay_route.h): a fork's sign, a boat, a piggy bank, the finish target.
// Below full skill it aims and reacts as a human would (autoplay_skill.h). On the win panel it presses continue (on
// some wins it first tries the multiplier's advertisement, autoplay_results.h); before a run it may shop
// (autoplay_shop.h); on the lose panel it presses the revive button while a rewarded
// advertisement is ready, else "no thanks". Its few random choices (reaction delays) come
// from its own generator seeded with --seed, so runs repeat exactly.
#pragma once
#include <cstdint>
#include <memory>

namespace puff {
class Engine;
}

namespace puffapp {

struct AutoplayConfig {
    std::uint64_t seed = 1;
    // false: never throws at enemies (lets them win; for tests of the lose panel), only at the
    // finish target, which a revived run needs to end.
    bool fire = true;
    bool shop = true;  // visits the shop before runs (see autoplay_shop.h)
    // 0 to 1: a human's aim error and reaction time (autoplay_skill.h); 1 plays perfectly.
    double skill = 1.0;
};

struct AutoplayStats {
    int throws = 0;             // syringes thrown at arenas
    int revivePresses = 0;      // presses on the revive button
    int declinePresses = 0;     // presses on "no thanks" or restart
    int continuePresses = 0;    // presses on the win panel's continue
    int multiplierPresses = 0;  // presses on the win panel's advertisement for more coins
};

class Autoplay {
public:
    // Plays from the end of every engine frame (its touches reach the next frame). Needs the
    // input and UI systems; destroy it before the engine.
    Autoplay(puff::Engine& engine, AutoplayConfig config);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    const AutoplayStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puffapp
