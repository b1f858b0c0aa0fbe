// The game as `puffshot --headless [--autoplay]` runs it, inside a benchmark: the game scene
// with the level loader, the app's systems, the advertisement stand-in, saved progress in a
// fresh temporary folder (removed again), and optionally the autoplay bot and the watch that
// turns runs into level results.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "bench/game_phase_clock.h"
#include "platform/core/hook.h"

namespace puff {
class Engine;
class StandInAds;
class ScopedAds;
}  // namespace puff
namespace puffapp {
class Autoplay;
class GameSystems;
}  // namespace puffapp

namespace gamebench {

struct HeadlessGameOptions {
    int level = 1;  // counted from 1
    std::uint64_t seed = 1;
    bool autoplay = true;
    bool botFires = true;       // false: the bot starts runs but never throws
    bool loadGameScene = true;  // false: an empty scene, for single parts such as the loader
};

class HeadlessGame {
public:
    explicit HeadlessGame(const HeadlessGameOptions& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // One frame, of 1/60 s as the headless loop runs them.
    void frame(double seconds = 1.0 / 60.0);
    // Takes the bot's finger off the game (it stops pressing anything).
    void stopBot();
    // Plays until `levels` results are in (or the first lost level, or `frameLimit` frames);
    // returns the frames run.
    int play(int levels, int frameLimit = 200000);

    puff::Engine& engine() { return *engine_; }
    // Keeps a hook in the game's frame for as long as the game runs.
    void keepHook(puff::HookHandle hook) { hooks_.push_back(std::move(hook)); }
    PhaseClock& clock() { return clock_; }
    const std::vector<puffapp::LevelResult>& results() const;
    // Game seconds since the level in play began (0 between a result and the next level).
    double levelSeconds() const;
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
    std::unique_ptr<puff::StandInAds> ads_;
    std::unique_ptr<puff::ScopedAds> useAds_;
    std::unique_ptr<puff::Engine> engine_;
    PhaseClock clock_;
    std::unique_ptr<puffapp::GameSystems> systems_;
    std::unique_ptr<puffapp::Autoplay> bot_;
    std::unique_ptr<puffapp::LevelWatch> watch_;
    std::vector<puff::HookHandle> hooks_;
};

// The heavy frame of a level: plays (the bot never throwing) until the enemies of the run's
// first arena walk, takes the bot off and starts a volley of `syringes` (see startVolley);
// the player's health is topped up every frame from then on, so the enemies keep attacking.
// Returns the enemies walking.
int enterFirstArena(HeadlessGame& game, int syringes);
int enemiesWalking(puff::Engine& engine);

// Resident memory of this process from /proc/self/status, in KiB: now and its high-water mark.
struct Resident {
    long kib = 0, peakKib = 0;
};
Resident residentMemory();

}  // namespace gamebench
