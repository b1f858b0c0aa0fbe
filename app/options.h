// What the command line asked for.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace puffapp {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool holdFire = false;  // the bot never throws (the enemies win)
    double botSkill = 1.0;  // the bot's skill, 0 to 1 (1: full)
    int levels = 0;         // levels to play before exiting (0: until quit / frames run out)
    int level = 0;          // start at this level (counted from 1; 0: the stored one)
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: $XDG_DATA_HOME/puffshot or ~/.local/share/puffshot
    std::string ads = "ready";
    std::string screenshot;  // PNG written after `frames` frames
    int frames = 0;          // frames to run (0: no limit)
    std::string logLevel = "info";
    std::string trace;      // play trace appended here (empty: none)
    bool openShop = false;  // tap the shop button as soon as it can be used (screenshots)
    std::string record;     // replay written here (empty: none)
    std::string replay;     // replay played from here (empty: none)
    bool window = false;    // --window: play the replay in a window
    // Tests that drive a window with real SDL events push them here, before each frame's
    // events are read (never set from the command line).
    std::function<void(int frame)> beforeWindowEvents;
    std::string executable;
};

int runGame(const Options& o);
int runProgressShow(const Options& o);
int runProgressReset(const Options& o);
int runProgressSet(const Options& o, const std::string& key, const std::string& value);
int runValidate(const std::vector<std::string>& paths, const std::string& executable);

}  // namespace puffapp
