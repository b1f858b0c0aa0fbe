// Writes JSON the way the hand-written data files look: an object or list that fits on one
// line stays on one line, longer ones put each member on a line of its own. Numbers keep at
// most four decimals, so generated files stay short and identical from run to run.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace levelgen {

std::string layoutJson(const nlohmann::ordered_json& value, int lineWidth = 140);

}  // namespace levelgen
