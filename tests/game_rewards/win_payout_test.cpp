// The win panel's payout: the multiplier bar, the two choices (watched advertisement or no
// thanks) and the coin flight that credits the balance coin by coin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/rewards/InGameMoneyHelper.h"
#include "game/rewards/MoneyGoAnimation.h"
#include "game/rewards/MoneyGoCookyAnimation.h"
#include "game/rewards/MoneyGoCookyChangedScale.h"
#include "game/rewards/MultiplerArrowAnimation.h"
#include "game/rewards/WinMultipler.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace puff;
namespace fs = std::filesystem;

// The table pins the split: a picture for each 5 coins, at most 50, each worth the amount divided
// by the count, with the rest credited apart. So 123 gives 24 pictures of 5 and a rest of 3. Below
// 5 no picture flies and the whole amount is the rest, while a negative amount gives nothing at
// all.
TEST(CoinSplit, PicturesTimesShareAndRestMakeTheAmount) {
    struct Case {
        int amount, count, share, rest;
    };
    // 254 and 255 sit on either side of the cap: both fly 50 pictures of 5, so the fifty-first
    // group of five ends up in the rest. 1000 shows the share growing instead, 50 times 20.
    for (const Case c :
         {Case{0, 0, 0, 0}, Case{-7, 0, 0, 0}, Case{3, 0, 0, 3}, Case{4, 0, 0, 4}, Case{5, 1, 5, 0}, Case{40, 8, 5, 0},
          Case{123, 24, 5, 3}, Case{254, 50, 5, 4}, Case{255, 50, 5, 5}, Case{1000, 50, 20, 0}}) {
        const auto s = MoneyGoCookyAnimation::SplitAmount(c.amount);
        EXPECT_EQ(s.count, c.count) << c.amount;
        EXPECT_EQ(s.share, c.share) << c.amount;
        EXPECT_EQ(s.rest, c.rest) << c.amount;
    }
}

// The multiplier climbs from 2 at either end of the bar to 5 in the middle, 6 per unit of travel,
// so 0.2 gives 2 + 1.2 = 3.2. The arrow may overshoot the ends: below 0 the value stays at 2, but
// past 1 it rises again, 1.04 giving 2.24.
TEST(MultiplierBar, ValueUnderTheArrow) {
    struct Case {
        float v;
        float real;
        int rounded;
    };
    MultiplerArrowAnimation bar;
    for (const Case c : {Case{0.5f, 5, 5}, Case{0.0f, 2, 2}, Case{1.0f, 2, 2}, Case{0.2f, 3.2f, 3},
                         Case{0.25f, 3.5f, 4}, Case{0.75f, 3.5f, 4}, Case{1.0f / 12, 2.5f, 2}, Case{0.3f, 3.8f, 4},
                         Case{0.45f, 4.7f, 5}, Case{-0.05f, 2, 2}, Case{1.04f, 2.24f, 2}}) {
        bar.CurentMovingValue = c.v;
        EXPECT_NEAR(bar.GetRealValue(), c.real, 1e-4f) << c.v;
        EXPECT_EQ(bar.GetMultiplerValue(), c.rounded) << c.v;
    }
    // Halves go to the even neighbour, unlike std::round, which would give 5 and 3 for the first
    // two. That is why 2.5 on the bar pays x2 while 3.5 pays x4.
    EXPECT_EQ(RoundHalfToEven(4.5), 4);
    EXPECT_EQ(RoundHalfToEven(2.5), 2);
    EXPECT_EQ(RoundHalfToEven(3.5), 4);
}

// The direction flips after the step that crosses the end, so the overshoot is kept and the next
// equal step brings the arrow back to 0.95.
TEST(MultiplierBar, ArrowTurnsPastTheEndsAndStopsForGood) {
    MultiplerArrowAnimation bar;
    bar.SpeedMove = 1;
    bar.CurentMovingValue = 0.95f;
    bar.Step(0.1f);
    EXPECT_NEAR(bar.CurentMovingValue, 1.05f, 1e-5f) << "not clamped";
    EXPECT_FALSE(bar.IsForward);
    bar.Step(0.1f);
    EXPECT_NEAR(bar.CurentMovingValue, 0.95f, 1e-5f);
    bar.StopMoving();
    bar.Step(0.1f);
    EXPECT_NEAR(bar.CurentMovingValue, 0.95f, 1e-5f);
}

class WinPayout : public ::testing::Test {
protected:
    void SetUp() override { Start(AdsPolicy::Ready); }
    // The order matters: salts and preferences come before the first balance or level access, and
    // the advertisements before the engine whose frames pump them. The panel is shown last, after
    // the run's coins have been counted.
    void Start(AdsPolicy policy) {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        // The process id and the test's name keep test processes running side by side out of each
        // other's directory. A restart within one test gets the same name again, so the directory
        // is emptied first.
        dir = fs::temp_directory_path() / ("puff_rewards_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        StandInSettings set;
        set.policy = policy;
        // count() searches these kept lines for the analytics events.
        set.keepLines = true;
        ads = std::make_unique<StandInAds>(set, dir);
        scoped = std::make_unique<ScopedAds>(*ads);
        engine = std::make_unique<Engine>(EngineConfig{.scenes = {}, .seed = 1});
        tweens = std::make_unique<Tweens>(*engine);
        adsPump = pumpEachFrame(*engine, *ads);
        coin = std::make_shared<Template>("coin");
        coin->makeObject("Coin", nullptr);
        // Records the balance after each refresh, not the amount added, so the list reads as
        // running totals.
        listener = GamePrefs::OnCoinsRefresgEvent.add([this](int) { credits.push_back(GamePrefs::GetCoins()); });
        GamePrefs::SetCurrentLevel(2);  // the win has advanced it: level 2 was just won

        Scene& s = engine->scene();
        s.createObject("Analytics").add<ClickInvoke>();
        s.createObject("Counters").add<InGameMoneyHelper>();
        panel = &s.createObject("WinUI");
        // Inactive while its parts are wired up, so that showing it later finds the references set
        // and the counters filled.
        panel->setActive(false);
        auto& target = s.createObject("Balance");
        auto& bar = s.createObject("Bar", &panel->transform()).add<MultiplerArrowAnimation>();
        bar.MoneyText = Ref<Text>(&s.createObject("BarLabel", &bar.transform()).add<Text>());
        bar.Moving = false;
        choices = &s.createObject("Choices", &panel->transform());
        win = &panel->add<WinMultipler>();
        win->EarnedMoneyT = Ref<Text>(&s.createObject("Earned", &panel->transform()).add<Text>());
        win->ArrowAnimationMultiple = Ref<MultiplerArrowAnimation>(&bar);
        win->CloseAfterClick = Ref<SceneObject>(choices);
        // The rewarded and the plain payout have a flight each, but both aim at the same balance
        // object and share one coin template.
        for (auto* slot : {&win->MoneyMoveAnimationRewarded, &win->MoneyMoveAnimationSimple}) {
            auto& f = s.createObject("Flight", &panel->transform()).add<MoneyGoCookyAnimation>();
            f.GoPosition = Ref<SceneObject>(&target);
            f.ParticleObject = coin;
            *slot = Ref<MoneyGoCookyAnimation>(&f);
        }
        win->OnFinishAnimations.add([this] { finishedAt = Time::time(); });
        engine->runFrames(2);  // the counters reset at the scene's start
        // The two kills add up to the 40 coins that the payouts below start from.
        InGameMoneyHelper::EnemyWasKilled(15);
        InGameMoneyHelper::EnemyWasKilled(25);
        panel->setActive(true);  // the win shows the panel
        engine->runFrames(1);
    }
    void TearDown() override {
        // The listener captures this fixture and the event is static, so it has to go before the
        // next fixture is set up. The tweens then go before the engine they were built on, and the
        // engine before the advertisements it pumps.
        GamePrefs::OnCoinsRefresgEvent.remove(listener);
        tweens.reset();
        engine.reset();
        scoped.reset();
        ads.reset();
        Prefs::close();
        fs::remove_all(dir);
    }
    // Gives a loop inside one test a new balance and panel for each case. The two recorded values
    // are cleared here because Start() leaves them alone. The framework still runs TearDown()
    // after the last case.
    void Restart(AdsPolicy policy) {
        TearDown();
        credits.clear();
        finishedAt = -1;
        Start(policy);
    }
    MultiplerArrowAnimation& bar() { return *win->ArrowAnimationMultiple; }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int count(const std::string& needle) {
        int n = 0;
        for (const auto& l : ads->lines()) n += l.find(needle) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::unique_ptr<StandInAds> ads;
    std::unique_ptr<ScopedAds> scoped;
    std::unique_ptr<Engine> engine;
    HookHandle adsPump;
    std::unique_ptr<Tweens> tweens;
    TemplateRef coin;
    ListenerId listener = 0;
    std::vector<int> credits;
    // Negative until the win's finish event has been raised; tests use -1 to check that it was
    // not.
    double finishedAt = -1;
    SceneObject* panel = nullptr;
    SceneObject* choices = nullptr;
    WinMultipler* win = nullptr;
};

// Pressing no thanks hides the choices at once, while the balance grows over the following frames.
// The payout locks with that first press, so the later calls must change neither the balance nor
// the log.
TEST_F(WinPayout, NoThanksPaysTheRunsCoinsOnceCoinByCoin) {
    EXPECT_EQ(win->EarnedMoneyT->text(), "+40");
    EXPECT_EQ(bar().MoneyOperationCount, 40);
    win->ClickedNoThanks();
    EXPECT_FALSE(choices->activeSelf());
    engine->runFrames(30);
    EXPECT_GT(GamePrefs::GetCoins(), 0);
    EXPECT_LT(GamePrefs::GetCoins(), 40) << "credited as the coins arrive, not at once";
    engine->runFrames(120);
    EXPECT_EQ(GamePrefs::GetCoins(), 40);
    // 8 pictures worth 5 each, then the remainder of 0.
    EXPECT_EQ(credits, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 40}));
    EXPECT_EQ(win->GetMoneyResult(), 40);

    // Later presses and a late advertisement success pay nothing more.
    win->ClickedNoThanks();
    win->ClickedRewarded();
    // Calls the result handler directly, as if an advertisement had ended late. The payout is
    // already settled, so not even the watched event may be logged.
    win->OnRewardedAdsResult(true);
    engine->runFrames(200);
    EXPECT_EQ(GamePrefs::GetCoins(), 40);
    EXPECT_EQ(count("rvWatched"), 0);
}

TEST_F(WinPayout, WatchedAdvertisementPaysTimesTheArrowsValue) {
    // The label follows the exact value while the arrow runs, 40 x 3.2 = 128. The payout uses the
    // rounded multiplier, 40 x 3 = 120, and the label is brought into line with what was paid.
    bar().CurentMovingValue = 0.2f;  // x3.2 running, x3 paid
    bar().SetData();
    EXPECT_EQ(bar().MoneyText->text(), "+128");
    win->ClickedRewarded();
    EXPECT_FALSE(bar().Moving);
    engine->runFrames(200);
    EXPECT_EQ(GamePrefs::GetCoins(), 120);
    EXPECT_EQ(win->GetMoneyResult(), 120);
    EXPECT_EQ(bar().MoneyText->text(), "+120");
    // The mission number is the stored level that Start() set to 2. The click is logged with
    // whether an advertisement was ready, the watched event without it.
    EXPECT_EQ(
        count("\"name\":\"rvClicked\",\"params\":{\"lastMissionID\":2,\"adReady\":1,\"location\":\"WinMultiplier\"}"),
        1);
    EXPECT_EQ(count("\"name\":\"rvWatched\",\"params\":{\"lastMissionID\":2,\"location\":\"WinMultiplier\"}"), 1);
    EXPECT_FALSE(choices->activeSelf());
}

// Both presses fall between two pumps, so no thanks is handled before the advertisement's success.
// The success then finds the payout locked, leaving the plain 40 and no multiplied amount on top.
TEST_F(WinPayout, NoThanksDuringTheAdvertisementLocksThePayout) {
    win->ClickedRewarded();  // the result arrives at the next pump
    win->ClickedNoThanks();
    engine->runFrames(200);
    EXPECT_EQ(GamePrefs::GetCoins(), 40);
}

// A missing and a failing advertisement must end alike: the arrow stands still, nothing is paid
// and no finish event comes. The payout must not be locked by the attempt, since no thanks still
// has to pay the 40.
TEST_F(WinPayout, AbsentOrFailedAdvertisementPaysNothingAndLeavesNoThanks) {
    for (AdsPolicy policy : {AdsPolicy::None, AdsPolicy::Fail}) {
        Restart(policy);
        win->ClickedRewarded();
        engine->runFrames(120);
        EXPECT_EQ(GamePrefs::GetCoins(), 0);
        EXPECT_FALSE(bar().Moving);
        EXPECT_TRUE(choices->activeSelf()) << "both buttons stay";
        EXPECT_EQ(finishedAt, -1);
        if (policy == AdsPolicy::None) {
            EXPECT_EQ(count("\"lastMissionID\":3,\"adReady\":0,\"location\":\"WinMultiplier\""), 1);
        }
        win->ClickedNoThanks();
        engine->runFrames(200);
        EXPECT_EQ(GamePrefs::GetCoins(), 40);
    }
}

TEST_F(WinPayout, FinishEventFollowsTheFlightAfterThePause) {
    win->ClickedNoThanks();
    double paidAt = -1;
    // Running single frames dates both moments to within a frame, and the limit of 400 ends the
    // loop if the event does not come.
    for (int i = 0; i < 400 && finishedAt < 0; ++i) {
        engine->runFrames(1);
        // Eight shares and the remainder make nine refreshes, even with a remainder of 0, so the
        // ninth entry marks the payout as complete.
        if (paidAt < 0 && credits.size() == 9) paidAt = Time::time();
    }
    ASSERT_GT(paidAt, 0);
    EXPECT_NEAR(finishedAt - paidAt, win->DelayAfterAnimationFinish, 0.05);
}

// Destroying the panel mid-flight must credit the coins still in the air, with no finish event
// afterwards. The two asserts make sure that the cut really falls between the first coin and the
// last.
TEST_F(WinPayout, PanelGoneMidFlightKeepsEveryCoin) {
    win->ClickedNoThanks();
    engine->runFrames(20);
    const int before = GamePrefs::GetCoins();
    ASSERT_GT(before, 0);
    ASSERT_LT(before, 40);
    engine->scene().destroy(*panel);  // a reload takes the panel with it
    engine->runFrames(1);
    EXPECT_EQ(GamePrefs::GetCoins(), 40);
    engine->runFrames(200);
    EXPECT_EQ(GamePrefs::GetCoins(), 40) << "nothing is credited twice";
    EXPECT_EQ(finishedAt, -1);
}

// Hiding settles the flight inside setActive() itself, so the balance is checked without running a
// frame. Showing the panel again must not resume the settled flight.
TEST_F(WinPayout, HiddenPanelMidFlightKeepsEveryCoin) {
    auto& flight = *win->MoneyMoveAnimationSimple;
    flight.PlayAnimation(1000);
    engine->runFrames(10);
    ASSERT_GT(flight.Outstanding(), 0);
    panel->setActive(false);
    EXPECT_EQ(GamePrefs::GetCoins(), 1000);
    EXPECT_EQ(flight.Outstanding(), 0);
    panel->setActive(true);
    engine->runFrames(200);
    EXPECT_EQ(GamePrefs::GetCoins(), 1000);
}

// Neither amount is large enough for a picture, so both take the short path: nothing in the same
// frame, then the credit and the callback. The negative amount credits nothing but still calls
// back.
TEST_F(WinPayout, SmallAndNegativeAmountsAreCreditedWholeAfterAFrame) {
    auto& flight = *win->MoneyMoveAnimationSimple;
    int finished = 0;
    flight.PlayAnimation(4, [&] { ++finished; });
    flight.PlayAnimation(-9, [&] { ++finished; });
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
    engine->runFrames(2);
    EXPECT_EQ(GamePrefs::GetCoins(), 4);
    EXPECT_EQ(finished, 2);
}

// Disabling only the paying behaviour settles its payouts at once, but its routines go on:
// neither the one-frame wait of a small amount nor the rest of a flight may pay again.
TEST_F(WinPayout, DisabledPayingBehaviourPaysEachAmountOnce) {
    // 3 and 4 take the one-frame path, 40 flies without a remainder and 123 with a remainder of 3,
    // so each way of paying is cut short once.
    for (int amount : {3, 4, 40, 123}) {
        Restart(AdsPolicy::Ready);
        auto& flight = *win->MoneyMoveAnimationSimple;
        int finished = 0;
        flight.PlayAnimation(amount, [&] { ++finished; });
        // A small amount is paid after a single frame, so it has to be disabled before any frame
        // runs. The flights get five frames so that they are under way.
        engine->runFrames(amount < 5 ? 0 : 5);
        flight.setEnabled(false);
        EXPECT_EQ(GamePrefs::GetCoins(), amount) << amount << ": what was left is paid at once";
        engine->runFrames(200);
        EXPECT_EQ(GamePrefs::GetCoins(), amount) << amount << ": nothing is paid twice";
        // Whether the callback still comes after disabling is left open; it just may not come
        // twice.
        EXPECT_LE(finished, 1) << amount;
    }
}

TEST_F(WinPayout, ScaledBurstCreditsNothingGrowsItsPicturesAndFinishesOnce) {
    Scene& s = engine->scene();
    auto& deco = s.createObject("Deco", &panel->transform()).add<MoneyGoCookyChangedScale>();
    deco.GoPosition = Ref<SceneObject>(&s.createObject("Target"));
    deco.GoPosition->transform().setPosition({100, 0, 0});
    deco.ParticleObject = coin;
    deco.FinalScale = 2.5f;
    engine->runFrames(1);
    int finished = 0;
    deco.PlayAnimation(40, [&] { ++finished; });
    engine->runFrames(6);
    std::vector<SceneObject*> flying;
    // The burst's pictures are its children while they fly. The pointers kept here hold only until
    // a picture lands and is removed, so the scale is read a few frames later, well before the
    // long run.
    for (auto* c : deco.transform().children()) flying.push_back(&c->object());
    ASSERT_FALSE(flying.empty());
    engine->runFrames(8);
    EXPECT_NEAR(flying.front()->transform().localScale().x, 2.5f, 1e-3f) << "grown in 0.2 s";
    engine->runFrames(200);
    // 40 coins make eight pictures here too, although none of them carries money.
    EXPECT_EQ(deco.Landed(), 8);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
    EXPECT_TRUE(deco.transform().children().empty()) << "every picture is gone";
}

// One coin per waypoint, each credits its share on landing, the remainder once all have
// landed; no waypoint credits the whole amount; a cut-short flight credits what is left.
TEST_F(WinPayout, WaypointFlightCreditsSharesThenTheRemainder) {
    Scene& s = engine->scene();
    // Builds a flight with the given number of waypoints under the panel; zero gives the case
    // without any coin to fly.
    auto make = [&](int points) {
        auto& m = s.createObject("Waypoints", &panel->transform()).add<MoneyGoAnimation>();
        m.MoneyTemplate = coin;
        m.GoPoint = Ref<SceneObject>(&s.createObject("Goal"));
        m.GoPoint->transform().setPosition({0, 10, 0});
        m.SpawnPoint = Ref<SceneObject>(&s.createObject("Spawn"));
        for (int i = 0; i < points; ++i) {
            auto& rt = s.createObject("Point", &m.transform()).add<RectTransform>();
            rt.transform().setPosition({static_cast<float>(i), 2, 0});
            m.MoneyMoveTransform.emplace_back(&rt);
        }
        return &m;
    };
    MoneyGoAnimation* three = make(3);
    engine->runFrames(1);
    // Three waypoints split 100 into 33 each with 1 left over, so the balance runs 33, 66, 99,
    // 100.
    three->PlayAnimation(100);
    engine->runFrames(5);
    EXPECT_EQ(GamePrefs::GetCoins(), 0) << "the coins gather first";
    engine->runFrames(300);
    EXPECT_EQ(GamePrefs::GetCoins(), 100);
    EXPECT_EQ(credits.front(), 33);
    EXPECT_EQ(credits.back(), 100);

    MoneyGoAnimation* none = make(0);
    engine->runFrames(1);
    none->PlayAnimation(7);
    engine->runFrames(120);
    EXPECT_EQ(GamePrefs::GetCoins(), 107);

    MoneyGoAnimation* cut = make(4);
    engine->runFrames(1);
    // Four waypoints would give 12 each and 2 over, but three frames in nothing has landed yet.
    // Destroying the object must therefore credit the full 50 on top of 107, once.
    cut->PlayAnimation(50);
    engine->runFrames(3);
    s.destroy(cut->object());
    engine->runFrames(1);
    EXPECT_EQ(GamePrefs::GetCoins(), 157);
    engine->runFrames(300);
    EXPECT_EQ(GamePrefs::GetCoins(), 157);
}
