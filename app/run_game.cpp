// The game loop: headless (fixed step, as fast as the CPU allows) or in a window.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "app/autoplay_shop.h"
#include "app/game_sound.h"
#include "app/game_systems.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/setup.h"
#include "app/version.h"
#include "app/window_loop.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"

namespace puffapp {

namespace {

// A new empty folder under $TMPDIR (or /tmp) for a bot run's progress and analytics log.
bool freshDataDir(std::string& out, std::string& error, const char* who = "the bot") {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/puffshot-autoplay-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error = pattern + ": cannot make a data folder for " + who + " (" + std::strerror(errno) + ")";
        return false;
    }
    out = buf.data();
    puff::log::info(std::string(who) + ": progress and analytics go to " + out);
    return true;
}

// A folder removed with everything in it when the run ends (a replay's own progress).
struct ScratchDir {
    std::string path;
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

int fail(const std::string& error, int code = 1) {
    std::fprintf(stderr, "puffshot: %s\n", error.c_str());
    return code;
}

}  // namespace

int playGame(const Options& flags);

int runGame(const Options& flags) {
    const int code = playGame(flags);
    if (puff::Trace::failed()) {
        std::fprintf(stderr, "puffshot: the play trace %s could not be written (see the log)\n", flags.trace.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

int playGame(const Options& flags) {
    Options o = flags;
    puff::log::Level lvl;
    if (puff::log::parseLevel(o.logLevel, lvl)) puff::log::setLevel(lvl);
    if (o.headless && !o.screenshot.empty())
        return fail("--screenshot draws in a window; drop --headless (SDL_VIDEODRIVER=offscreen needs no display)", 2);
    std::string err;
    // A replay says how its run started: read (and refused) before anything runs.
    const bool replaying = !o.replay.empty();
    const bool recording = !o.record.empty();
    Replay replay;
    if (replaying) {
        if (!readReplay(o.replay, replay, err)) return fail(err);
        o.seed = replay.seed;
        o.level = replay.level;
        o.levels = replay.levels;
        o.ads = replay.ads;
        o.autoplay = false;  // the bot's presses are in the replay
        o.headless = !o.window;
    }
    // The trace is open before anything runs and closed on every way out.
    if (!o.trace.empty() && !puff::Trace::open(o.trace, err)) return fail(err, 2);
    struct CloseTrace {
        ~CloseTrace() { puff::Trace::close(); }
    } closeTrace;
    if (!bootstrapData(o.executable, err)) return fail(err);
    if (replaying) {
        if (!replayFits(o.replay, replay, err)) return fail(err);
        if (replay.game != kGameVersion)
            puff::log::warn(o.replay + ": recorded by version " + replay.game + ", this is " + kGameVersion +
                            "; the end state may differ");
    }
    const int screenW = replaying ? replay.screenWidth : 720, screenH = replaying ? replay.screenHeight : 1280;
    // The window opens first: without a display the run stops here, before anything is touched.
    std::unique_ptr<WindowLoop> window;
    if (!o.headless) {
        WindowLoopOptions wo;
        wo.screenshot = o.screenshot;
        wo.frames = o.frames;
        wo.width = screenW;
        wo.height = screenH;
        wo.fixedStep = recording || replaying;
        wo.replaying = replaying;
        wo.beforeEvents = o.beforeWindowEvents;
        // A replay opens at the recorded size; screenshots are always 720x1280.
        wo.rememberPlace = o.screenshot.empty() && !replaying;
        if (replaying) wo.frames = static_cast<int>(replay.frames >= 0 ? replay.frames : 0);
        window = WindowLoop::open(wo, err);
        if (!window) return fail(err);
    }
    // The bot never plays on the player's own progress unless pointed at it: without
    // --data-dir it starts from a fresh folder of its own. A replay always plays on a
    // scratch folder, loaded with the progress the recording started from.
    std::string dataDirFlag = o.dataDir;
    ScratchDir scratch;
    if (replaying) {
        if (!freshDataDir(dataDirFlag, err, "the replay")) return fail(err);
        scratch.path = dataDirFlag;
    } else if (o.autoplay && dataDirFlag.empty() && !freshDataDir(dataDirFlag, err)) {
        return fail(err);
    }
    if (!openProgress(dataDirFlag, err)) return fail(err);
    if (replaying) restorePrefs(replay.prefs);
    puff::Prefs::installExitHandlers();
    ReplayWriter writer;
    if (recording) {
        Replay header;
        header.game = kGameVersion;
        header.assets = assetsHash();
        header.seed = o.seed;
        header.level = o.level;
        header.levels = o.levels;
        header.ads = o.ads;
        header.autoplay = o.autoplay;
        header.screenWidth = screenW;
        header.screenHeight = screenH;
        header.prefs = snapshotPrefs();
        if (!writer.open(o.record, header, err)) return fail(err, 2);
    }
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
    if (!readAdsSettings(adsSettings, err)) return fail(err);
    if (!puff::parseAdsPolicy(o.ads, adsSettings.policy)) return fail("unknown advertisement policy '" + o.ads + "'");
    // Recorded and replayed runs resolve advertisements by policy, as headless runs do: the
    // overlay's own buttons are not input the replay could feed.
    adsSettings.windowed = !o.headless && !recording && !replaying;
    // The rate-us window too: the bot answers it through the SDK, not through input.
    if (recording || replaying) adsSettings.rateUsWaitsForAnswer = false;
    puff::StandInAds ads(adsSettings, dataDir());
    puff::ScopedAds useAds(ads);
    // Headless, recorded and replayed runs read level files inline so that every run takes
    // the same frames.
    puff::data::Catalogue::setWorkerThread(!o.headless && !recording && !replaying);
    puff::Engine engine({.scenes = {"scenes/Game"}, .seed = o.seed});
    GameSystems systems(engine, screenW, screenH);
    std::unique_ptr<Autoplay> bot;
    if (o.autoplay)
        bot = std::make_unique<Autoplay>(engine,
                                         AutoplayConfig{.seed = o.seed, .fire = !o.holdFire, .skill = o.botSkill});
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
    puff::Input& input = *puff::Input::instance();
    if (recording) input.setTap([&writer](long frame, const puff::InputEvent& e) { writer.event(frame, e); });
    ReplayFeed feed(replay);
    puff::HookHandle cameraFollowsInput;
    if (replaying) {
        feed.install(input);
        // The recorded screen size, as the recorded window had it frame by frame: ray casts
        // from screen points project as they did.
        cameraFollowsInput = engine.addHook(puff::Phase::FrameBegin, [&input](float) {
            puff::Camera::setScreenSize(
                {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())});
        });
    }
    const puff::HookHandle retrySave = engine.addHook(puff::Phase::FrameEnd, [](float) {
        if (puff::Prefs::instance().failedSaves() > 0 && puff::Time::frameCount() % 300 == 0)
            puff::Prefs::instance().save();
    });
    if (!engine.loadScene(0, &err)) return fail(err);
    // How a replayed run compares with its recording: the level lines and the final hash.
    const auto compare = [&](const std::vector<LevelResult>& results, const std::string& hash) {
        if (replay.hash.empty()) {
            std::fprintf(stderr, "puffshot: %s: the recording has no end state to compare with (cut short?)\n",
                         o.replay.c_str());
            return 0;
        }
        for (std::size_t i = 0; i < std::max(results.size(), replay.results.size()); ++i) {
            const std::string got = i < results.size() ? formatResult(results[i]) : "(none)";
            const std::string want = i < replay.results.size() ? replay.results[i] : "(none)";
            if (got != want)
                std::fprintf(stderr, "puffshot: %s: level line %zu was \"%s\" when recorded, \"%s\" now\n",
                             o.replay.c_str(), i + 1, want.c_str(), got.c_str());
        }
        if (hash == replay.hash) return 0;
        std::fprintf(stderr, "puffshot: %s: the replay ended in state %s, the recording in %s\n", o.replay.c_str(),
                     hash.c_str(), replay.hash.c_str());
        return 1;
    };
    if (window) {
        std::unique_ptr<LevelWatch> watch;
        if (recording || replaying) watch = std::make_unique<LevelWatch>(engine);
        int code = window->run(engine);
        if (watch) {
            std::size_t printed = 0;
            printNewResults(*watch, printed, stdout);
            const std::string hash = stateHash(engine, watch->results());
            printSummary(*watch, o.levels > 0 ? o.levels : static_cast<int>(watch->results().size()), hash, stdout);
            if (recording) writer.finish(window->frames(), watch->results(), hash);
            if (replaying && code == 0) code = compare(watch->results(), hash);
        }
        return closeProgress(code);
    }
    if (replaying) {
        // A recording cut short has no frame count: play its events and a few seconds more.
        const long frames =
            replay.frames >= 0 ? replay.frames : (replay.events.empty() ? 0 : replay.events.back().frame) + 600;
        const FramesRun run = runHeadlessFrames(engine, frames, o.levels, stdout);
        return closeProgress(compare(run.results, run.hash));
    }
    if (o.autoplay) {
        HeadlessOptions ho;
        ho.levels = o.levels > 0 ? o.levels : 1;
        ho.frameLimit = o.frames;
        if (recording)
            ho.onEnd = [&writer](long frames, const std::vector<LevelResult>& results, const std::string& hash) {
                writer.finish(frames, results, hash);
            };
        return closeProgress(runHeadlessLevels(engine, ho));
    }
    const int frames = o.frames > 0 ? o.frames : 600;
    const FramesRun run = runHeadlessFrames(engine, frames, o.levels, stdout);
    if (recording) writer.finish(run.frames, run.results, run.hash);
    std::printf("ran %ld frames, %.2f game seconds\n", run.frames, puff::Time::time());
    return closeProgress(0);
}

}  // namespace puffapp
