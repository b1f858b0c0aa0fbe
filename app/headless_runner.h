// Playing levels without a window: a watcher that turns the run controller's state into one
// result per level, and the loop that plays a number of levels (the bot presses) and prints
//   level <n> <won|lost> time=<game seconds> kills=<k> coins=<c>
// per level, then a summary line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/hook.h"

namespace puff {
class Engine;
}

namespace puffapp {

struct LevelResult {
    int level = 0;  // counted from 1
    bool won = false;
    double seconds = 0;  // game time from the level's load to its result
    int kills = 0;
    int coins = 0;     // earned in the run
    std::string note;  // why a level counts as lost when no loss was declared
};

// Watches one engine's runs from the end of every frame: a run starts with each fresh run
// controller; a declared win is a won level; a declared loss that a revive does not undo
// (the level restarts) is a lost one.
class LevelWatch {
public:
    explicit LevelWatch(puff::Engine& engine);
    ~LevelWatch();
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    const std::vector<LevelResult>& results() const { return results_; }
    int revives() const { return revives_; }
    // Scene loads since the latest result.
    int loadsSinceResult() const { return loadsSinceResult_; }
    // Ends the level in play as lost (a time limit ran out).
    void giveUp(const std::string& why);
    // Game seconds since the level in play was loaded.
    double levelSeconds() const;
    // A level is loaded and has no result yet.
    bool inPlay() const { return inPlay_; }

private:
    void frameEnd();
    void finish(bool won, const std::string& note);

    puff::Engine& engine_;
    puff::HookHandle hook_;
    // The run controller being watched, by handle: a reloaded scene's controller may be made
    // where the last one was, and only the handle tells them apart.
    puff::Ref<puff::Object> run_;
    int level_ = 0;
    double startedAt_ = 0;
    bool inPlay_ = false;
    bool lossPending_ = false;
    bool wasSet_ = false;
    int revives_ = 0;
    int loadsSinceResult_ = 0;
    LevelResult pendingLoss_;
    std::vector<LevelResult> results_;
};

struct HeadlessOptions {
    int levels = 1;
    int frameLimit = 0;            // 0: none
    double maxLevelSeconds = 900;  // game seconds before a level counts as lost
    std::FILE* out = stdout;
    // Hears how the run ended (frames run, the results, the state hash) before the summary.
    std::function<void(long frames, const std::vector<LevelResult>&, const std::string& hash)> onEnd;
};

// Plays until `levels` results (stopping at the first lost level), prints the lines and the
// summary (ending in the state hash, see stateHash), and returns the exit code: 0 when every
// level was won.
int runHeadlessLevels(puff::Engine& engine, const HeadlessOptions& options);

struct FramesRun {
    long frames = 0;  // frames run (fewer than asked when a signal stopped the run)
    std::vector<LevelResult> results;
    std::string hash;  // the state hash at the end
};

// Runs exactly `frames` frames (a replay's), printing the level lines and the summary as
// runHeadlessLevels does (`levels` 0: as many as have a result).
FramesRun runHeadlessFrames(puff::Engine& engine, long frames, int levels, std::FILE* out);

// The summary line of a run that `watch` followed; returns the number of won levels.
int printSummary(const LevelWatch& watch, int levels, const std::string& hash, std::FILE* out);
// Prints the level lines from `printed` on and advances it.
void printNewResults(const LevelWatch& watch, std::size_t& printed, std::FILE* out);

std::string formatResult(const LevelResult& r);

}  // namespace puffapp
