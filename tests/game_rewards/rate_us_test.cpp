// The rate-us prompt on its own: an unlisted level goes on at once and never calls back; a
// listed one whose SDK shows no window goes on once the 0.2 s look finds none; with the
// window in the scene it goes on only when the window's object is destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "game/services/RateUsSettings.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/sdk_windows.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

using namespace puff;

namespace {

class RateUs : public ::testing::Test {
protected:
    void Start(bool windowWaits) {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        StandInSettings s;
        s.rateUsWaitsForAnswer = windowWaits;
        ads = std::make_unique<StandInAds>(s);
        scoped = std::make_unique<ScopedAds>(*ads);
        engine = std::make_unique<Engine>();
        pump = pumpEachFrame(*engine, *ads);
        windows = std::make_unique<SdkWindows>(*engine, *ads);
        prompt = &engine->scene().createObject("RateUs").add<RateUsSettings>();
        prompt->ShowedLevel = {3};
        GamePrefs::SetCurrentLevel(3);
        engine->runFrames(1);
    }
    void TearDown() override {
        windows.reset();
        engine.reset();
        scoped.reset();
        ads.reset();
        Prefs::close();
    }
    std::unique_ptr<StandInAds> ads;
    std::unique_ptr<ScopedAds> scoped;
    std::unique_ptr<Engine> engine;
    HookHandle pump;
    std::unique_ptr<SdkWindows> windows;
    RateUsSettings* prompt = nullptr;
};

TEST_F(RateUs, UnlistedLevelGoesOnAtOnceAndNeverCallsBack) {
    Start(false);
    GamePrefs::SetCurrentLevel(4);
    int calls = 0;
    EXPECT_FALSE(prompt->CeckToShow([&] { ++calls; }));
    engine->runFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads->pending(), 0u) << "no popup asked for";
}

TEST_F(RateUs, NoWindowShownGoesOnAfterTheLook) {
    Start(false);
    int calls = 0;
    ASSERT_TRUE(prompt->CeckToShow([&] { ++calls; }));
    engine->runFrames(6);
    EXPECT_EQ(calls, 0) << "the look comes 0.2 s later";
    engine->runFrames(10);
    EXPECT_EQ(calls, 1);
    engine->runFrames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(RateUs, AnOpenWindowHoldsUntilItsObjectIsDestroyed) {
    Start(true);
    int calls = 0;
    ASSERT_TRUE(prompt->CeckToShow([&] { ++calls; }));
    engine->runFrames(120);
    ASSERT_TRUE(RateUsSettings::IsEnabled());
    EXPECT_EQ(calls, 0);
    ads->answerRateUs("rate");
    engine->runFrames(2);
    EXPECT_FALSE(RateUsSettings::IsEnabled());
    EXPECT_EQ(calls, 1);
}

}  // namespace
