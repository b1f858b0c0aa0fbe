// The game loop: headless (fixed step, as fast as the CPU allows) or in a window.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "app/autoplay_shop.h"
#include "app/game_sound.h"
#include "app/game_systems.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/setup.h"
#include "app/window_loop.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"

namespace puffapp {

namespace {

// A new empty folder under $TMPDIR (or /tmp) for a bot run's progress and analytics log.
bool freshDataDir(std::string& out, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/puffshot-autoplay-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error = pattern + ": cannot make a data folder for the bot (" + std::strerror(errno) + "); pass --data-dir";
        return false;
    }
    out = buf.data();
    puff::log::info("autoplay: progress and analytics go to " + out);
    return true;
}

}  // namespace

int playGame(const Options& o);

int runGame(const Options& o) {
    puff::log::Level lvl;
    if (puff::log::parseLevel(o.logLevel, lvl)) puff::log::setLevel(lvl);
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(
            stderr,
            "puffshot: --screenshot draws in a window; drop --headless (SDL_VIDEODRIVER=offscreen needs no display)\n");
        return 2;
    }
    std::string err;
    // The trace is open before anything runs and closed on every way out.
    if (!o.trace.empty() && !puff::Trace::open(o.trace, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 2;
    }
    struct CloseTrace {
        ~CloseTrace() { puff::Trace::close(); }
    } closeTrace;
    const int code = playGame(o);
    if (puff::Trace::failed()) {
        std::fprintf(stderr, "puffshot: the play trace %s could not be written (see the log)\n", o.trace.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

int playGame(const Options& o) {
    std::string err;
    if (!bootstrapData(o.executable, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    // The window opens first: without a display the run stops here, before anything is touched.
    std::unique_ptr<WindowLoop> window;
    if (!o.headless) {
        window = WindowLoop::open(
            {.screenshot = o.screenshot, .frames = o.frames, .rememberPlace = o.screenshot.empty()}, err);
        if (!window) {
            std::fprintf(stderr, "puffshot: %s\n", err.c_str());
            return 1;
        }
    }
    // The bot never plays on the player's own progress unless pointed at it: without
    // --data-dir it starts from a fresh folder of its own.
    std::string dataDirFlag = o.dataDir;
    if (o.autoplay && dataDirFlag.empty() && !freshDataDir(dataDirFlag, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    if (!openProgress(dataDirFlag, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    puff::Prefs::installExitHandlers();
    // A failed save is told once on the console; the store keeps the changes and saves them
    // again on the next coin change, scene load, or every few seconds below.
    puff::Prefs::instance().onSaveFailed([](const std::string& msg) {
        std::fprintf(stderr, "puffshot: %s\n", msg.c_str());
        if (puff::RenderSystem* r = puff::RenderSystem::instance())
            r->showNotice("Progress could not be saved (is the disk full?). The game will try again.");
    });
    if (o.level > 0) GamePrefs::SetCurrentLevel(o.level - 1);
    // The advertisement stand-in: settings from the "ads" section, policy from --ads.
    puff::StandInSettings adsSettings;
    if (!readAdsSettings(adsSettings, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    if (!puff::parseAdsPolicy(o.ads, adsSettings.policy)) {
        std::fprintf(stderr, "puffshot: unknown advertisement policy '%s'\n", o.ads.c_str());
        return 1;
    }
    adsSettings.windowed = !o.headless;
    puff::StandInAds ads(adsSettings, dataDir());
    puff::ScopedAds useAds(ads);
    // Headless runs read level files inline so that every run takes the same frames.
    puff::data::Catalogue::setWorkerThread(!o.headless);
    puff::Engine engine({.scenes = {"scenes/Game"}, .seed = o.seed});
    GameSystems systems(engine);
    std::unique_ptr<Autoplay> bot;
    if (o.autoplay) bot = std::make_unique<Autoplay>(engine, AutoplayConfig{.seed = o.seed});
    puff::HookHandle shopOpener;
    if (o.openShop) shopOpener = openShopWhenReady(engine);
    engine.setSceneLoader(puff::data::loadSceneFile);
    ads.setClock([] { return std::pair<long, double>{puff::Time::frameCount(), puff::Time::time()}; });
    const puff::HookHandle adsPump = puff::pumpEachFrame(engine, ads);
    // Sound only in a window the player watches: headless and screenshot runs open no device.
    GameSound sound(engine, ads, window && o.screenshot.empty());
    // Progress is saved whenever a scene loads, and at exit.
    const puff::HookHandle saveOnLoad =
        engine.addHook(puff::Phase::SceneLoaded, [](float) { puff::Prefs::instance().save(); });
    const puff::HookHandle retrySave = engine.addHook(puff::Phase::FrameEnd, [](float) {
        if (puff::Prefs::instance().failedSaves() > 0 && puff::Time::frameCount() % 300 == 0)
            puff::Prefs::instance().save();
    });
    if (!engine.loadScene(0, &err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    if (window) {
        return closeProgress(window->run(engine));
    }
    if (o.autoplay) {
        return closeProgress(
            runHeadlessLevels(engine, {.levels = o.levels > 0 ? o.levels : 1, .frameLimit = o.frames}));
    }
    const int frames = o.frames > 0 ? o.frames : 600;
    for (int i = 0; i < frames; ++i) {
        engine.frame(1.0 / 60.0);
        if (puff::Prefs::pollSignals()) break;
    }
    std::printf("ran %d frames, %.2f game seconds\n", frames, puff::Time::time());
    return closeProgress(0);
}

}  // namespace puffapp
