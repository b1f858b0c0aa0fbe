// The short description of the levels (tools/levels.json): per level a theme, the route's
// shape and ride length, and its arenas in riding order (enemies drawn from the roster around
// a difficulty, or named kinds; a target to throw at; a character to spare). The generator
// turns each plan into a level file; the win arena is always added last.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace levelgen {

struct ArenaPlan {
    int difficulty = 1;  // centre of the roster draw
    int minEnemies = 0, maxEnemies = 0;
    std::vector<std::string> kinds;     // named enemy kinds instead of the draw (cycled)
    bool target = false;                // a board that one throw clears
    bool hostage = false;               // a character that must not be hit
    float nearest = 10, farthest = 14;  // where enemies stand, metres ahead of the stop
    float delay = 1;                    // seconds between the last kill and the ride going on
    bool interstitial = false;          // an advertisement when the arena is cleared (off: one a level is enough)
    // Route pieces.
    std::vector<std::string> props;  // beside the enemies: "balloon", "tnt", "shield"
    bool piggy = false;              // a piggy bank full of coins to burst (an objective)
    bool geyser = false;             // a trap under the first enemy, set off as the player rides up
    float speed = 0;                 // the riding speed from this stop on (0: unchanged)
    bool boat = false;               // water ahead: a deflated boat to shoot, which carries the player across
    bool fork = false;               // two signed roads: a longer one past a piggy bank, and the main one
    bool split = false;              // a splitter in the line of fire: a syringe through it becomes one per enemy
    bool crate = false;              // a crate hung over the first enemy, dropped as the player rides up
};

// A group of levels that look alike: in the level it becomes the colour scheme of that name
// (ground, road and house colours, the sky), applied when the level starts.
struct ThemePlan {
    std::string name;
    std::string ground, road;
    std::string house = "#ffe2b8";                   // the walls of the houses
    std::vector<std::pair<float, std::string>> sky;  // gradient keys, bottom to top
    std::vector<std::string> near;                   // scenery templates beside the road
    std::vector<std::string> far;                    // scenery further out
    bool fences = false;
    bool clouds = true;
};

struct LevelPlan {
    int level = 0;
    bool handmade = false;  // the file is edited by hand: the generator leaves it alone
    unsigned seed = 0;
    std::string theme;
    std::string route = "straight";  // straight, gentle, curvy or zigzag
    float ride = 26;                 // metres between two stops
    float speed = 8;                 // ride speed, metres per second
    float health = 200;
    // Share of the health a steady player may lose over the level's arenas (negative: the
    // default, rising from 0.05 on level 1 to 0.5 on level 30).
    float pressure = -1;
    std::vector<ArenaPlan> arenas;  // riding order; the win arena follows the last
    // A power-up offered before the run: "ads" (for a rewarded advertisement), "free", or none.
    std::string powerUp;
    // Tutorial hints at the first arena, gone at the first press: over its target board, or
    // on its first enemy.
    bool hints = false;
    // A boss level: the in-game panel shows the boss banner and dresses the progress bar.
    bool boss = false;
    // What the progress bar shows: "" the ride along the route; "distance" how near the
    // finish is, through the in-game bar driver (a fork's detour is a route of its own, on
    // which the ride would jump); "finish" how near the finish target is, as the crow flies
    // (for straight roads).
    std::string bar;
};

struct Plans {
    std::map<std::string, ThemePlan> themes;
    std::vector<LevelPlan> levels;
};

// Reads the description; false with `error` naming the file, the JSON path and the problem.
[[nodiscard]] bool readPlans(const std::string& file, Plans& out, std::string& error);

}  // namespace levelgen
