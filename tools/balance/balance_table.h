// The balance table: one headless bot run per level, skill and seed, read from the level line
// the game prints (`level <n> <won|lost> time=<s> kills=<k> coins=<c>`), summed up per level
// and skill, and written as a Markdown table of win rates, play time and coins.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace balance {

struct Run {
    int level = 0;
    double skill = 1;
    unsigned long long seed = 1;
    bool won = false;
    double seconds = 0;  // game seconds from the level's load to its result
    int coins = 0;       // earned in the run
};

// The first level line in a run's output, if it has one.
std::optional<Run> parseLevelLine(const std::string& output);

struct Cell {
    int runs = 0;
    int wins = 0;
    double wonSeconds = 0;  // mean over the won runs
    double wonCoins = 0;    // mean over the won runs
};

// Per level (ascending) and per skill (in the order given): what the runs add up to.
struct Table {
    std::vector<int> levels;
    std::vector<double> skills;
    std::vector<std::vector<Cell>> cells;  // [level index][skill index]
};

Table summarise(const std::vector<Run>& runs, const std::vector<double>& skills);

// Levels whose win rate at some skill below 1 is at least `gap` (0 to 1) under the next
// level's: a level much harder than the one after it.
std::vector<int> spikes(const Table& t, double gap = 0.3);

// The Markdown document: a title, `intro` lines as written (the command that made it, how
// many runs), the table and the list of spikes.
std::string markdown(const Table& t, const std::vector<std::string>& intro);

// "0.3" for 0.3, "1" for 1: a skill as the command line takes it.
std::string skillText(double skill);

}  // namespace balance
