// The bot on the lose panel, in the real game scene: a bot that never throws lets the
// enemies of level 1 win; then it revives while a rewarded advertisement is ready, and
// presses "no thanks" when none is or when the advertisement fails, after which the level
// loads again as a lost one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "app/game_systems.h"
#include "app/headless_runner.h"
#include "app/setup.h"
#include "game/player/Player.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/source_dir.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

class LosePanel : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/tests/autoplay/lose_panel_test", error))
            << error;
        dir = fs::temp_directory_path() / ("puffshot-lose-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_TRUE(puffapp::openProgress(dir.string(), error)) << error;
        puff::data::Catalogue::setWorkerThread(false);
    }
    void TearDown() override {
        bot.reset();
        watch.reset();
        systems.reset();
        engine.reset();
        scoped.reset();
        ads.reset();
        puff::Prefs::close();
        fs::remove_all(dir);
    }

    // Level 1 with a bot that holds its fire, under the given advertisement policy.
    void start(puff::AdsPolicy policy) {
        puff::StandInSettings s;
        std::string error;
        ASSERT_TRUE(puffapp::readAdsSettings(s, error)) << error;
        s.policy = policy;
        s.windowed = false;
        ads = std::make_unique<puff::StandInAds>(s, dir.string());
        scoped = std::make_unique<puff::ScopedAds>(*ads);
        engine = std::make_unique<puff::Engine>(puff::EngineConfig{.scenes = {"scenes/Game"}, .seed = 1});
        systems = std::make_unique<puffapp::GameSystems>(*engine);
        bot = std::make_unique<puffapp::Autoplay>(*engine, puffapp::AutoplayConfig{.seed = 1, .fire = false});
        watch = std::make_unique<puffapp::LevelWatch>(*engine);
        engine->setSceneLoader(puff::data::loadSceneFile);
        adsPump = puff::pumpEachFrame(*engine, *ads);
        GamePrefs::SetCurrentLevel(0);
        ASSERT_TRUE(engine->loadScene(0, &error)) << error;
    }
    // Frames until the first level result (at most two minutes of game).
    void playToAResult() {
        for (int i = 0; i < 60 * 120 && watch->results().empty(); ++i) engine->frame(1.0 / 60.0);
        ASSERT_EQ(watch->results().size(), 1u) << "no result within two minutes";
    }

    fs::path dir;
    std::unique_ptr<puff::StandInAds> ads;
    std::unique_ptr<puff::ScopedAds> scoped;
    std::unique_ptr<puff::Engine> engine;
    puff::HookHandle adsPump;
    std::unique_ptr<puffapp::GameSystems> systems;
    std::unique_ptr<puffapp::Autoplay> bot;
    std::unique_ptr<puffapp::LevelWatch> watch;
};

TEST_F(LosePanel, WithAnAdvertisementReadyTheBotRevivesAndTheRunGoesOn) {
    start(puff::AdsPolicy::Ready);
    playToAResult();
    const auto& r = watch->results()[0];
    EXPECT_TRUE(r.won) << "the revive finishes the arena the player fell at, and the ride reaches the finish";
    EXPECT_EQ(watch->revives(), 1);
    EXPECT_EQ(bot->stats().revivePresses, 1);
    EXPECT_EQ(bot->stats().declinePresses, 0);
    EXPECT_EQ(bot->stats().throws, 1) << "only the press that starts the run throws";
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 1);
}

struct Decline {
    puff::AdsPolicy policy;
    int revivePresses;  // a failing advertisement is tried once
};

class LosePanelDecline : public LosePanel, public ::testing::WithParamInterface<Decline> {};

TEST_P(LosePanelDecline, WithoutAWorkingAdvertisementTheBotDeclinesAndTheLevelIsLost) {
    start(GetParam().policy);
    playToAResult();
    const auto& r = watch->results()[0];
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(watch->revives(), 0);
    EXPECT_EQ(bot->stats().revivePresses, GetParam().revivePresses);
    EXPECT_EQ(bot->stats().declinePresses, 1);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 0) << "a loss keeps the level";
    ASSERT_TRUE(Player::Instance) << "the level loaded again";
    EXPECT_TRUE(Player::Instance->IsAlive);
}

INSTANTIATE_TEST_SUITE_P(Policies, LosePanelDecline,
                         ::testing::Values(Decline{puff::AdsPolicy::None, 0}, Decline{puff::AdsPolicy::Fail, 1}),
                         [](const auto& info) { return info.param.policy == puff::AdsPolicy::None ? "None" : "Fail"; });

}  // namespace
