// A human's hand for the bot (--bot-skill): below full skill every throw lands off the point
// the bot means by a random aim error, and the bot takes a reaction time before its first
// throw at an arena and a moment between throws, both growing as skill falls. Skill 1 is the
// bot as it always played: no error, no delay, and not one number drawn. The draws come from a
// stream of its own seeded with the run's seed, so a skill and a seed always play the same run.
#pragma once
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace puffapp {

class BotSkill {
public:
    // Spread (one standard deviation) of the aim error at skill 0, as a share of the screen's
    // width; it falls linearly to nothing at skill 1.
    static constexpr float kAimSpreadAtZero = 0.07f;
    // Reaction to an arena's enemies at skill 0, seconds (drawn between these).
    static constexpr double kReactionAtZero[2] = {0.4, 1.1};
    // Pause between two throws at skill 0, seconds (drawn between these).
    static constexpr double kPauseAtZero[2] = {0.15, 0.6};

    // `skill` is clamped to [0, 1].
    BotSkill(double skill, std::uint64_t seed);

    double skill() const { return skill_; }
    bool full() const { return skill_ >= 1.0; }
    // Where the finger goes when the bot means `aim` on a screen of `screen` pixels; stays on
    // the screen. `free` tells whether a point is playfield (not under a widget): a drawn point
    // that is not is drawn again, a few times, before the meant point is taken.
    template <class Free>
    puff::Vec2 aim(puff::Vec2 meant, puff::Vec2 screen, Free free) {
        if (full()) return meant;
        for (int i = 0; i < 4; ++i) {
            const puff::Vec2 p = meant + error(screen.x);
            if (p.x >= 6 && p.y >= 6 && p.x <= screen.x - 6 && p.y <= screen.y - 6 && free(p)) return p;
        }
        return meant;
    }
    // Seconds to react to a new arena's enemies (0 at full skill).
    double reaction();
    // Seconds between a throw and the next one (0 at full skill).
    double pause();

private:
    puff::Vec2 error(float screenWidth);

    double skill_;
    puff::Rng rng_;
};

}  // namespace puffapp
