// Replays: a run's starting point (versions, seed, level, advertisement policy, screen size,
// the stored progress it started from, the assets it ran on) and every input event with the
// frame that took it in, one line each, so that playing the events back at the same frames
// ends in the same state. The line format is in the README ("Replays").
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace puff {
class Engine;
}

namespace puffapp {

struct LevelResult;

inline constexpr int kReplayFormat = 1;

// A stored progress value at the start of the run.
struct ReplayPref {
    std::string key;
    std::string type;  // "int", "float" or "string"
    std::string value;
};

struct ReplayFrameEvent {
    long frame = 0;
    puff::InputEvent event;
};

struct Replay {
    int format = kReplayFormat;
    std::string game;  // game version
    std::uint64_t seed = 1;
    int level = 0;   // --level (0: the stored one)
    int levels = 0;  // --levels of the recorded run (0: none given)
    std::string ads = "ready";
    bool autoplay = false;  // the bot played (its presses are among the events)
    int screenWidth = 720, screenHeight = 1280;
    std::string assets;  // content hash of assets/, hex
    std::vector<ReplayPref> prefs;
    std::vector<ReplayFrameEvent> events;
    // Written at the end of the recording: frames run, the level lines, the final hash.
    long frames = -1;
    std::vector<std::string> results;
    std::string hash;
};

// Writes the header at open, one line per event as it comes, and the end lines at finish.
// Every line is flushed, so a run that crashes leaves a replay of everything up to it.
class ReplayWriter {
public:
    [[nodiscard]] bool open(const std::string& path, const Replay& header, std::string& error);
    ~ReplayWriter();
    void event(long frame, const puff::InputEvent& e);
    void finish(long frames, const std::vector<LevelResult>& results, const std::string& hash);

private:
    std::FILE* f_ = nullptr;
};

// Reads a replay; false with one line in `error` naming the file (and the line when it is
// malformed), or saying why it cannot be played here (another format or other assets).
[[nodiscard]] bool readReplay(const std::string& path, Replay& out, std::string& error);

// Checks that a read replay can play on this build and these assets.
[[nodiscard]] bool replayFits(const std::string& path, const Replay& r, std::string& error);

// Feeds a replay's events to the input system at their frames.
class ReplayFeed {
public:
    explicit ReplayFeed(const Replay& r) : events_(r.events) {}
    void install(puff::Input& input);
    bool done() const { return next_ >= events_.size(); }

private:
    std::vector<ReplayFrameEvent> events_;
    std::size_t next_ = 0;
};

// The content hash of every file under the asset root (paths and bytes, in path order),
// hex; worked out once per run.
const std::string& assetsHash();

// The stored progress as replay lines, and loaded back into the open store.
std::vector<ReplayPref> snapshotPrefs();
void restorePrefs(const std::vector<ReplayPref>& prefs);

// The hash of the state a run ended in: every stored progress value, the per-level results,
// the frame count and game time, the shared random generator's position and every live
// enemy's position (to the millimetre). Two runs that agree on it ended alike. Hex.
std::string stateHash(puff::Engine& engine, const std::vector<LevelResult>& results);

}  // namespace puffapp
