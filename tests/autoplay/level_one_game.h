// Level 1 of the real game scene, played in-process by the bot: the stand-in advertisements
// under a chosen policy, the platform systems the executable runs, and the level watch that
// counts results. Progress and the analytics log go to a temp folder the fixture removes.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_systems.h"
#include "app/headless_runner.h"
#include "app/setup.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/source_dir.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/prefs/prefs.h"

class LevelOneGame : public ::testing::Test {
protected:
    // Reads the game's data as the executable does and opens a fresh progress store in a
    // folder named after the running test.
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string error;
        ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/tests/autoplay/level_one_game", error))
            << error;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '-';  // parameterised tests
        dir = fs::temp_directory_path() / ("puffshot-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        ASSERT_TRUE(puffapp::openProgress(dir.string(), error)) << error;
        puff::data::Catalogue::setWorkerThread(false);
    }
    void TearDown() override {
        bot.reset();
        watch.reset();
        systems.reset();
        adsPump.reset();
        engine.reset();
        scoped.reset();
        ads.reset();
        puff::Prefs::close();
        std::filesystem::remove_all(dir);
    }
    // Loads the game scene on level 1 with the bot, which throws only when `fire` is set.
    void start(puff::AdsPolicy policy, bool fire) {
        puff::StandInSettings s;
        std::string error;
        ASSERT_TRUE(puffapp::readAdsSettings(s, error)) << error;
        s.policy = policy;
        s.windowed = false;
        ads = std::make_unique<puff::StandInAds>(s, dir.string());
        scoped = std::make_unique<puff::ScopedAds>(*ads);
        engine = std::make_unique<puff::Engine>(puff::EngineConfig{.scenes = {"scenes/Game"}, .seed = 1});
        systems = std::make_unique<puffapp::GameSystems>(*engine);
        bot = std::make_unique<puffapp::Autoplay>(*engine, puffapp::AutoplayConfig{.seed = 1, .fire = fire});
        watch = std::make_unique<puffapp::LevelWatch>(*engine);
        engine->setSceneLoader(puff::data::loadSceneFile);
        ads->setClock([] { return std::pair<long, double>{puff::Time::frameCount(), puff::Time::time()}; });
        adsPump = puff::pumpEachFrame(*engine, *ads);
        GamePrefs::SetCurrentLevel(0);
        ASSERT_TRUE(engine->loadScene(0, &error)) << error;
    }
    // Frames until `done` (at most two minutes of game).
    template <class F>
    void playUntil(F done, const char* what) {
        for (int i = 0; i < 60 * 120 && !done(); ++i) engine->frame(1.0 / 60.0);
        ASSERT_TRUE(done()) << what << " within two minutes";
    }

    std::filesystem::path dir;
    std::unique_ptr<puff::StandInAds> ads;
    std::unique_ptr<puff::ScopedAds> scoped;
    std::unique_ptr<puff::Engine> engine;
    puff::HookHandle adsPump;
    std::unique_ptr<puffapp::GameSystems> systems;
    std::unique_ptr<puffapp::Autoplay> bot;
    std::unique_ptr<puffapp::LevelWatch> watch;
};

// The same, with the play trace written to trace.jsonl in the test's folder.
class TracedLevelOneGame : public LevelOneGame {
protected:
    void SetUp() override {
        LevelOneGame::SetUp();
        std::string error;
        ASSERT_TRUE(puff::Trace::open(tracePath().string(), error)) << error;
    }
    void TearDown() override {
        puff::Trace::close();
        puff::Trace::setLevel(0);
        LevelOneGame::TearDown();
    }
    std::filesystem::path tracePath() const { return dir / "trace.jsonl"; }
};
