/*
 * Runs the whole game inside a benchmark process without a window, one frame at a time, and clears
 * up after itself. The constructor opens the progress store first, then builds the ads, the engine
 * and the systems, with the clock's hooks added on either side of the systems. The first scene is
 * loaded last. frame() brackets each engine frame with the clock, and play() repeats it until the
 * watch's results say stop. The destructor takes the parts down and leaves an in-memory
 * preferences store open.
 */
#include "bench/game_headless.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_systems.h"
#include "app/setup.h"
#include "bench/game_arena.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/prefs/prefs.h"

namespace gamebench {

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "game_bench: %s\n", what.c_str());
    std::exit(1);
}

// mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
// terminator. An unset or empty TMPDIR falls back to /tmp.
std::string freshFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/puffshot-bench-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) fail("cannot make a folder from " + pattern);
    return buf.data();
}

}  // namespace

HeadlessGame::HeadlessGame(const HeadlessGameOptions& o) {
    initGameData();
    std::string err;
    // Saved progress on disk, as the game keeps it (every scene load saves).
    puff::Prefs::close();
    dataDir_ = freshFolder();
    if (!puffapp::openProgress(dataDir_, err)) fail(err);
    // Options count levels from 1 and the stored progress from 0, so level 30 is kept as 29.
    GamePrefs::SetCurrentLevel(o.level - 1);
    puff::StandInSettings adsSettings;
    if (!puffapp::readAdsSettings(adsSettings, err)) fail(err);
    adsSettings.windowed = false;
    ads_ = std::make_unique<puff::StandInAds>(adsSettings, dataDir_);
    useAds_ = std::make_unique<puff::ScopedAds>(*ads_);
    puff::data::Catalogue::setWorkerThread(false);
    puff::EngineConfig config{.scenes = {}, .seed = o.seed};
    if (o.loadGameScene) config.scenes = {"scenes/Game"};
    engine_ = std::make_unique<puff::Engine>(config);
    clock_.attachBefore(*engine_);
    systems_ = std::make_unique<puffapp::GameSystems>(*engine_);
    clock_.attachAfter(*engine_);
    if (o.autoplay)
        bot_ =
            std::make_unique<puffapp::Autoplay>(*engine_, puffapp::AutoplayConfig{.seed = o.seed, .fire = o.botFires});
    engine_->setSceneLoader(puff::data::loadSceneFile);
    ads_->setClock([] { return std::pair<long, double>{puff::Time::frameCount(), puff::Time::time()}; });
    keepHook(puff::pumpEachFrame(*engine_, *ads_));
    keepHook(engine_->addHook(puff::Phase::SceneLoaded, [](float) { puff::Prefs::instance().save(); }));
    watch_ = std::make_unique<puffapp::LevelWatch>(*engine_);
    // The save hook and the watch are in place before this load, so the first scene goes through
    // them too.
    if (o.loadGameScene && !engine_->loadScene(0, &err)) fail(err);
}

// The watch, bot and systems were built on the engine and go before it, and the ads scope goes
// before the ads it refers to. The store is closed before its folder is deleted; a failed delete
// only fills ec.
HeadlessGame::~HeadlessGame() {
    watch_.reset();
    bot_.reset();
    systems_.reset();
    engine_.reset();
    useAds_.reset();
    ads_.reset();
    puff::Prefs::close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    // Later benchmarks run on a store of their own.
    puff::Prefs::openInMemory();
}

void HeadlessGame::frame(double seconds) {
    clock_.beginFrame();
    engine_->frame(seconds);
    clock_.endFrame();
}

void HeadlessGame::stopBot() { bot_.reset(); }

double HeadlessGame::levelSeconds() const { return watch_->levelSeconds(); }

// The limit is compared with the watch's whole list of results, not with those added by this call.
int HeadlessGame::play(int levels, int frameLimit) {
    int frames = 0;
    while (frames < frameLimit) {
        frame();
        ++frames;
        const auto& r = watch_->results();
        if (!r.empty() && (!r.back().won || static_cast<int>(r.size()) >= levels)) break;
    }
    return frames;
}

const std::vector<puffapp::LevelResult>& HeadlessGame::results() const { return watch_->results(); }

int enemiesWalking(puff::Engine& e) {
    int n = 0;
    for (Enemy* en : e.scene().findAll<Enemy>()) n += en->NeedMove && en->isAlive;
    return n;
}

int enterFirstArena(HeadlessGame& g, int syringes) {
    puff::Engine& e = g.engine();
    // Added before the wait below, so the health is also topped up on the way to the arena.
    g.keepHook(e.addHook(puff::Phase::FrameBegin, [](float) {
        if (Player* p = Player::Instance.get()) p->CurentHealth = 1e6f;
    }));
    // Gives up after 20000 frames, about 333 game seconds at 1/60 s. The volley then starts
    // anyway, and the 120 frames after it cover 2.4 game seconds.
    for (int i = 0; i < 20000 && enemiesWalking(e) == 0; ++i) g.frame();
    g.stopBot();
    startVolley(e.scene(), syringes);
    for (int i = 0; i < 120; ++i) g.frame(0.02);
    return enemiesWalking(e);
}

// A line such as "VmRSS: 1234 kB" splits into its key and 1234. If the file can't be opened, both
// fields stay 0.
Resident residentMemory() {
    Resident r;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        long value = 0;
        s >> key >> value;
        if (key == "VmRSS:") r.kib = value;
        if (key == "VmHWM:") r.peakKib = value;
    }
    return r;
}

}  // namespace gamebench
