// Where and when the benchmark's syringes fly: `count` slots, each relaunched every
// `lifeTicks` physics ticks from just in front of the player along its facing, well above
// the enemies' heads, the slots staggered so that launches are spread evenly. The game and
// the bare Bullet world follow the same plan.
#pragma once
#include <algorithm>

#include "platform/core/math.h"

namespace gamebench {

struct VolleyPlan {
    int count = 30;
    int lifeTicks = 60;
    float speed = 25;  // m/s, from the syringe template (FlayForce / mass)
    // The player's facing on the ground plane, taken when the volley starts.
    puff::Vec3 forward{0, 0, 1};

    puff::Vec3 right() const { return {forward.z, 0, -forward.x}; }
    // Whether slot `slot` is relaunched on physics tick `tick` (counted from 0).
    bool due(long tick, int slot) const {
        const long offset = static_cast<long>(slot) * lifeTicks / std::max(1, count);
        return tick >= offset && (tick - offset) % lifeTicks == 0;
    }
    // Ten lanes across, three heights, well above the tallest enemy's head.
    puff::Vec3 start(int slot, const puff::Vec3& player) const {
        const int lane = slot % 10;
        const int row = (slot / 10) % 3;
        return player + right() * (-2.7f + 0.6f * static_cast<float>(lane)) +
               puff::Vec3(0, 3.2f + 0.35f * static_cast<float>(row), 0) + forward * 1.5f;
    }
    puff::Vec3 direction() const { return forward; }
};

}  // namespace gamebench
