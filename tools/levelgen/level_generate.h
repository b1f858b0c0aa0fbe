// Runs the generator: reads the level description, draws each arena's enemies from the
// roster (assets/data/roster) on the game's seeded random generator, and writes
// Level<n>.json for every level that is not marked hand-made. The asset root must be set and
// the game's component types registered (the roster names the enemy templates).
#pragma once
#include <string>
#include <vector>

#include "tools/levelgen/level_plan.h"

namespace levelgen {

struct GeneratedLevel {
    int level = 0;
    std::string fileName;  // "Level7.json"
    std::string text;
    float expectedDamage = 0;  // a steady player's loss over the level
    float health = 0;          // the player's health at the start
};

// Builds the files in memory; false with `error` when the roster or the player's hand
// cannot be read.
[[nodiscard]] bool generateLevels(const Plans& plans, std::vector<GeneratedLevel>& out, std::string& error);

// Writes them into `dir` (created when missing).
[[nodiscard]] bool writeLevels(const std::vector<GeneratedLevel>& levels, const std::string& dir, std::string& error);

}  // namespace levelgen
