/*
 * Runs the engine in fixed steps of 1/60 second and turns what happens into level results.
 * LevelWatch observes GameManager at each frame's end and appends to its results; the two loops
 * run a frame, print whatever is new and finally hash the state and print the summary. The watch
 * has to exist before the first frame, or it would miss the run's start.
 */
#include "app/headless_runner.h"

#include <chrono>

#include "app/replay.h"
#include "game/player/Player.h"
#include "game/rewards/InGameMoneyHelper.h"
#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"

namespace puffapp {

// ------------------------------------------------------------------------ LevelWatch

LevelWatch::LevelWatch(puff::Engine& engine) : engine_(engine) {
    // The callback holds `this`, so the watch must stay at one address while the hook is active.
    hook_ = engine.addHook(puff::Phase::FrameEnd, [this](float) { frameEnd(); });
}

LevelWatch::~LevelWatch() = default;

double LevelWatch::levelSeconds() const { return inPlay_ ? puff::Time::time() - startedAt_ : 0; }

void LevelWatch::giveUp(const std::string& why) {
    if (inPlay_) finish(false, why);
}

void LevelWatch::finish(bool won, const std::string& note) {
    LevelResult r;
    r.level = level_;
    r.won = won;
    r.seconds = puff::Time::time() - startedAt_;
    r.kills = InGameMoneyHelper::CurentKilledEnemy;
    r.coins = InGameMoneyHelper::CurentEarnedMoney;
    r.note = note;
    // A pending loss replaces the whole record, its time included, so seconds spent on the loss
    // screen do not count.
    if (!won && lossPending_) {
        r = pendingLoss_;  // the counts when the loss was declared; a reload clears them
        r.note = note;
    }
    results_.push_back(r);
    inPlay_ = false;
    lossPending_ = false;
    // Starts the count afresh, so runHeadlessLevels() can tell when the next scene load follows
    // this result.
    loadsSinceResult_ = 0;
}

void LevelWatch::frameEnd() {
    GameManager* gm = GameManager::Instance.get();
    if (static_cast<puff::Object*>(gm) != run_.get()) {
        run_.reset(gm);
        wasSet_ = false;
        if (gm) {
            ++loadsSinceResult_;
            // A loss that was not revived ends with the level loading again.
            if (inPlay_ && lossPending_) finish(false, {});
            // A new controller while a level is still in play, with no loss declared, keeps the
            // level number and the clock running.
            if (!inPlay_) {
                inPlay_ = true;
                level_ = GamePrefs::GetCurrentLevel() + 1;
                startedAt_ = puff::Time::time();
            }
        }
    }
    if (!gm || !inPlay_) return;
    const bool set = gm->WasSeted();
    // Acts only on the change from unset to set, so one declaration is handled once however many
    // frames it stays set.
    if (set && !wasSet_) {
        // A win stores the next level; the last index has none, so there a living player won.
        const Player* alive = Player::Instance.get();
        const bool atLast = level_ - 1 == GamePrefs::kLastLevelIndex;
        // Playing level 5 means 4 is stored. A win stores 5, and 5 + 1 > 5 holds; after a loss 4 +
        // 1 > 5 does not.
        if (GamePrefs::GetCurrentLevel() + 1 > level_ || (atLast && alive && alive->CurentHealth > 0)) {
            if (Player* p = Player::Instance.get())
                puff::log::debug("level " + std::to_string(level_) + ": won with " +
                                 std::to_string(static_cast<int>(p->CurentHealth)) + " health");
            finish(true, {});
        } else {
            // Not a result yet, since a revive may still undo it. The counts are taken now;
            // finish() uses them if the level loads again.
            lossPending_ = true;
            pendingLoss_ = {level_,
                            false,
                            puff::Time::time() - startedAt_,
                            InGameMoneyHelper::CurentKilledEnemy,
                            InGameMoneyHelper::CurentEarnedMoney,
                            {}};
        }
    } else if (!set && wasSet_ && lossPending_) {
        // The same controller going from set back to unset is how a revive shows. The level stays
        // in play with its original start time.
        lossPending_ = false;
        ++revives_;
        puff::log::info("level " + std::to_string(level_) + ": the player was revived after " +
                        std::to_string(static_cast<int>(puff::Time::time() - startedAt_)) + " game seconds");
    }
    wasSet_ = set;
}

// ------------------------------------------------------------------------ the loop

std::string formatResult(const LevelResult& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "level %d %s time=%.2f kills=%d coins=%d", r.level, r.won ? "won" : "lost",
                  r.seconds, r.kills, r.coins);
    return buf;
}

void printNewResults(const LevelWatch& watch, std::size_t& printed, std::FILE* out) {
    const auto& results = watch.results();
    for (; printed < results.size(); ++printed) {
        std::fprintf(out, "%s\n", formatResult(results[printed]).c_str());
        // The note goes to the log and not to `out`, which keeps the level lines in one format.
        if (!results[printed].note.empty())
            puff::log::error("level " + std::to_string(results[printed].level) + ": " + results[printed].note);
        std::fflush(out);
    }
}

int printSummary(const LevelWatch& watch, int levels, const std::string& hash, std::FILE* out) {
    const auto& results = watch.results();
    int won = 0, kills = 0, coins = 0;
    double seconds = 0;
    for (const auto& r : results) {
        won += r.won ? 1 : 0;
        kills += r.kills;
        coins += r.coins;
        seconds += r.seconds;
    }
    // Levels without a result count as neither won nor lost: asked for 5, with 2 won and 1 lost,
    // the line reads levels=5 won=2 lost=1.
    const int lost = static_cast<int>(results.size()) - won;
    std::fprintf(out, "summary levels=%d won=%d lost=%d revives=%d time=%.2f kills=%d coins=%d balance=%d hash=%s\n",
                 levels, won, lost, watch.revives(), seconds, kills, coins, GamePrefs::GetCoins(), hash.c_str());
    std::fflush(out);
    return won;
}

FramesRun runHeadlessFrames(puff::Engine& engine, long frames, int levels, std::FILE* out) {
    LevelWatch watch(engine);
    std::size_t printed = 0;
    FramesRun run;
    for (; run.frames < frames; ++run.frames) {
        // Checked before the frame, so run.frames holds just the frames that were completed.
        if (puff::Prefs::pollSignals()) break;
        engine.frame(1.0 / 60.0);
        printNewResults(watch, printed, out);
    }
    run.results = watch.results();
    run.hash = stateHash(engine, run.results);
    printSummary(watch, levels > 0 ? levels : static_cast<int>(run.results.size()), run.hash, out);
    return run;
}

int runHeadlessLevels(puff::Engine& engine, const HeadlessOptions& o) {
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    LevelWatch watch(engine);
    std::size_t printed = 0;
    int frames = 0, framesAfterLast = 0, framesIdle = 0, framesInLevel = 0;
    // Frames are real time here: a game frozen at time scale 0 still runs into this limit.
    const int frameBudget = static_cast<int>(o.maxLevelSeconds * 60 * 2);
    std::string stopped;
    for (;;) {
        engine.frame(1.0 / 60.0);
        ++frames;
        const auto& results = watch.results();
        printNewResults(watch, printed, o.out);
        if (puff::Prefs::pollSignals()) {
            stopped = "interrupted";
            break;
        }
        if (!LevelManager::LoadFailure.empty()) {
            stopped = LevelManager::LoadFailure;  // an error in the data, not a level lost
            break;
        }
        // Comes before the count check, so a lost level ends the run at once instead of waiting
        // for another load.
        if (!results.empty() && !results.back().won) break;  // the next level cannot be reached
        if (static_cast<int>(results.size()) >= o.levels) {
            // Let the win panel lead on to the next load, which saves the progress.
            if (watch.loadsSinceResult() > 0 || ++framesAfterLast > 1800) break;
            continue;
        }
        framesInLevel = watch.inPlay() ? framesInLevel + 1 : 0;
        framesIdle = watch.inPlay() ? 0 : framesIdle + 1;
        if (watch.levelSeconds() > o.maxLevelSeconds || framesInLevel > frameBudget) {
            // Records a loss, which the next pass prints and then stops on.
            watch.giveUp("no result after " + std::to_string(static_cast<int>(watch.levelSeconds())) + " game seconds");
            continue;
        }
        if (framesIdle > 3600) {
            stopped = "no level was in play for a minute of frames (is the game scene broken?)";
            break;
        }
        if (o.frameLimit > 0 && frames >= o.frameLimit) {
            stopped = "stopped after " + std::to_string(frames) + " frames";
            break;
        }
    }
    const std::string hash = stateHash(engine, watch.results());
    if (o.onEnd) o.onEnd(frames, watch.results(), hash);
    const int won = printSummary(watch, o.levels, hash, o.out);
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    char line[160];
    std::snprintf(line, sizeof line, "autoplay: %zu levels in %d frames, %.1f s of wall time", watch.results().size(),
                  frames, wall);
    puff::log::info(line);
    if (!stopped.empty()) puff::log::error("autoplay: " + stopped + " before every level was played");
    // Compares the wins with the number asked for, so a level lost or not reached gives 1.
    return won == o.levels ? 0 : 1;
}

}  // namespace puffapp
