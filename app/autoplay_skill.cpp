/*
 * Scales random aim errors and delays by (1 - skill), drawing them from one generator, so the
 * order of calls decides the values.
 */
#include "app/autoplay_skill.h"

#include <algorithm>
#include <cmath>

namespace puffapp {

// A NaN or infinite skill counts as 1.
BotSkill::BotSkill(double skill, std::uint64_t seed)
    : skill_(std::clamp(std::isfinite(skill) ? skill : 1.0, 0.0, 1.0)), rng_(seed ^ 0xB07'5C11'1ULL) {}

puff::Vec2 BotSkill::error(float screenWidth) {
    // A normal spread round the meant point (Box-Muller): most throws near it, a few far off.
    const double sigma = (1.0 - skill_) * kAimSpreadAtZero * screenWidth;
    // The floor keeps log(u) finite for a draw of 0 and limits the radius to about 7.4 sigma.
    const double u = std::max(rng_.range(0.0, 1.0), 1e-12), v = rng_.range(0.0, 1.0);
    const double r = std::sqrt(-2.0 * std::log(u)) * sigma, a = 2.0 * 3.14159265358979323846 * v;
    return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

double BotSkill::reaction() {
    if (full()) return 0;
    return (1.0 - skill_) * rng_.range(kReactionAtZero[0], kReactionAtZero[1]);
}

double BotSkill::pause() {
    if (full()) return 0;
    return (1.0 - skill_) * rng_.range(kPauseAtZero[0], kPauseAtZero[1]);
}

}  // namespace puffapp
