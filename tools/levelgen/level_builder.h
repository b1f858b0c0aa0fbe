// Builds one level file from its plan: the route through its stops (control points with
// smooth handles in the plan's shape), the arenas with their enemies, target boards and
// characters to spare placed ahead of each stop within the camera's view, the win arena with
// the finish gate, the player's rig, and the ground, road and scenery of the theme.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/levelgen/level_plan.h"

namespace levelgen {

// The enemy templates (asset paths) for one arena: `min` to `max` of them around a
// difficulty. The generator draws them from the roster; `attempt` numbers redraws of the same
// arena (a draw that would be too hard for its place is drawn again).
using EnemyDraw = std::function<std::vector<std::string>(int difficulty, int min, int max, int attempt)>;

// What the generator needs to know about an enemy kind to judge an arena.
struct EnemyStats {
    float speed = 1;        // metres per second
    float reach = 1.5f;     // it strikes from this near
    float damage = 20;      // per strike
    float attackDelay = 2;  // seconds between strikes
    int hits = 3;           // syringes that kill it
};
using EnemyStatsOf = std::function<EnemyStats(const std::string& templatePath)>;

// How fast a steady player clears enemies, for the same judgement.
struct Pacing {
    float throwPeriod = 1.25f;  // seconds from one throw to the next
    float accuracy = 0.6f;      // share of throws that land in the part aimed at
    float killLatency = 2.3f;   // from the last throw to the burst (flight, the part's delay)
    float reaction = 0.5f;      // before the first throw at a stop
};

// The damage a steady player takes at an arena: enemies are fought in the order they can
// strike, each with its fewest syringes; whoever arrives before it bursts strikes on its timer.
float expectedDamage(const std::vector<std::pair<EnemyStats, float>>& enemiesAndDistances, const Pacing& pacing);

// The level file's text.
// The level file. Each arena is drawn again (up to a few times) while a steady player
// would lose more than its share of the level's pressure budget there.
struct BuiltLevel {
    std::string text;
    float expectedDamage = 0;  // over all arenas, for a steady player
};
BuiltLevel buildLevel(const LevelPlan& plan, const ThemePlan& theme, const EnemyDraw& draw, const EnemyStatsOf& stats,
                      const Pacing& pacing);

}  // namespace levelgen
