// The game's rules for level content, beyond what the data loader checks (JSON, types,
// fields, references): every arena (MovingArena) sits on a control point (ControlPoint) of
// a route path (RoutePath) — the route follower only stops at control points, so an arena
// anywhere else is never reached — and a file with arenas gives its route follower
// (MovingController) at least one of them to start from. Template instances are checked
// with the level's overrides applied, inside the template file.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace levelgen {

// Adds one line per problem: the file, the JSON path and what is wrong. True when none.
[[nodiscard]] bool checkLevelRules(const std::string& file, std::vector<std::string>& problems);

// The same checks over many files: each template file is read and parsed once for all of
// them (the shipped levels name the same few templates hundreds of times). Files must not
// change while it lives.
class LevelRuleChecker {
public:
    LevelRuleChecker();
    ~LevelRuleChecker();
    LevelRuleChecker(const LevelRuleChecker&) = delete;
    LevelRuleChecker& operator=(const LevelRuleChecker&) = delete;
    [[nodiscard]] bool check(const std::string& file, std::vector<std::string>& problems);
    // Files read so far (those checked and the templates they name), each once.
    std::size_t templatesRead() const;
    struct Cache;  // defined in level_check.cpp

private:
    std::unique_ptr<Cache> cache_;
};

}  // namespace levelgen
