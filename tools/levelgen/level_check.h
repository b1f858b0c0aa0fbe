// The game's rules for level content, beyond what the data loader checks (JSON, types,
// fields, references): every arena (MovingArena) sits on a control point (ControlPoint) of
// a route path (RoutePath) — the route follower only stops at control points, so an arena
// anywhere else is never reached — and a file with arenas gives its route follower
// (MovingController) at least one of them to start from. Template instances are checked
// with the level's overrides applied, inside the template file.
#pragma once
#include <string>
#include <vector>

namespace levelgen {

// Adds one line per problem: the file, the JSON path and what is wrong. True when none.
[[nodiscard]] bool checkLevelRules(const std::string& file, std::vector<std::string>& problems);

}  // namespace levelgen
