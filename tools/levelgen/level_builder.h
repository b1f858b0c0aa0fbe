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
// difficulty. The generator draws them from the roster.
using EnemyDraw = std::function<std::vector<std::string>(int difficulty, int min, int max)>;

// The level file's text.
std::string buildLevel(const LevelPlan& plan, const ThemePlan& theme, const EnemyDraw& draw);

}  // namespace levelgen
