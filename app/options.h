// What the command line asked for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace puffapp {

struct Options {
    bool headless = false;
    bool autoplay = false;
    int levels = 0;  // levels to play before exiting (0: until quit / frames run out)
    int level = 0;   // start at this level (counted from 1; 0: the stored one)
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: $XDG_DATA_HOME/puffshot or ~/.local/share/puffshot
    std::string ads = "ready";
    std::string screenshot;  // PNG written after `frames` frames
    int frames = 0;          // frames to run (0: no limit)
    std::string logLevel = "info";
    std::string trace;      // play trace appended here (empty: none)
    bool openShop = false;  // tap the shop button as soon as it can be used (screenshots)
    std::string executable;
};

int runGame(const Options& o);
int runProgressShow(const Options& o);
int runProgressReset(const Options& o);
int runProgressSet(const Options& o, const std::string& key, const std::string& value);
int runValidate(const std::vector<std::string>& paths, const std::string& executable);

}  // namespace puffapp
