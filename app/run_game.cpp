// The game loop: headless (fixed step, as fast as the CPU allows) or in a window.
#include <cstdio>

#include "app/options.h"
#include "app/setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/assets.h"

namespace puffapp {

int runGame(const Options& o) {
    puff::log::Level lvl;
    if (puff::log::parseLevel(o.logLevel, lvl)) puff::log::setLevel(lvl);
    std::string err;
    if (!bootstrapData(o.executable, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    puff::Engine engine({.scenes = {"scenes/Game"}, .seed = o.seed});
    engine.setSceneLoader(puff::data::loadSceneFile);
    if (!engine.loadScene(0, &err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    const int frames = o.frames > 0 ? o.frames : 600;
    engine.runFrames(frames);
    std::printf("ran %d frames, %.2f game seconds\n", frames, puff::Time::time());
    return 0;
}

int runProgressShow(const Options&) { return 1; }
int runProgressReset(const Options&) { return 1; }

}  // namespace puffapp
