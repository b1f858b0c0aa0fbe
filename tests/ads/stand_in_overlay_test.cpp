// The windowed stand-in on a fake real-time clock: countdowns, the buttons the UI layer
// draws, screens one at a time, and callbacks still only from pump().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/stand_in_ads.h"
#include "tests/ads/ads_test_support.h"

namespace puff {
namespace {

// Settings shared by these tests: a two-second countdown, and keepLines so that lines() can be
// read back afterwards. With autoResolve left false, rewarded ads and the rate-us window wait for
// a button, while interstitials still close by themselves.
StandInSettings windowed(AdsPolicy policy, bool autoResolve = false) {
    StandInSettings s;
    s.policy = policy;
    s.windowed = true;
    s.adSeconds = 2.0;
    s.autoResolve = autoResolve;
    s.keepLines = true;
    return s;
}

// Pulls the outcome word out of one recorded line. A missing or non-string result makes the JSON
// library throw, so the test fails rather than comparing against an empty word.
std::string resultOf(const std::string& line) { return nlohmann::json::parse(line)["result"]; }

TEST(StandInOverlay, InterstitialCountsDownOnRealTimeAndClosesItself) {
    StandInAds ads(windowed(AdsPolicy::Ready));
    test::FakeGameClock clock{50, 8.0};  // time scale 0: game time frozen throughout
    ads.setClock([&] { return clock(); });
    int calls = 0;
    ads.showInterstitial("FinishArena", [&] { ++calls; });
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::None) << "opens at the next pump";

    // The countdown starts at the pump that opens the ad, not at the show call: opened at 10.0
    // with two seconds, it is due at 12.0, which leaves 0.75 at 11.25.
    ads.pump(10.0);
    const OverlayState& st = ads.overlayState();
    EXPECT_EQ(st.kind, OverlayKind::Interstitial);
    EXPECT_EQ(st.placement, "FinishArena");
    EXPECT_DOUBLE_EQ(st.secondsLeft, 2.0);
    EXPECT_TRUE(st.canClose);
    EXPECT_FALSE(st.canWatch);

    ads.pump(11.25);
    EXPECT_DOUBLE_EQ(ads.overlayState().secondsLeft, 0.75);
    ads.pump(11.99);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::Interstitial);

    // The frame moves from 50 to 170 while game time stays at 8.0, so the recorded line proves
    // that the frame is taken when the ad ends, not when it opens.
    clock.frame = 170;
    ads.pump(12.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::None);
    ASSERT_EQ(ads.lines().size(), 1u);
    EXPECT_EQ(ads.lines()[0],
              R"({"kind":"interstitial","placement":"FinishArena","result":"shown","frame":170,"gameTime":8.0})");
}

TEST(StandInOverlay, ClosingEarlyDecidesNowAndCallsBackAtTheNextPump) {
    StandInAds ads(windowed(AdsPolicy::Ready));
    std::vector<std::string> events;
    ads.opened.add([&](OverlayKind k) { events.push_back("opened " + std::string(toString(k))); });
    ads.closed.add([&](OverlayKind k) { events.push_back("closed " + std::string(toString(k))); });
    ads.showInterstitial("FinishWin", [&] { events.push_back("continue"); });
    ads.pump(0.0);
    // The screen goes away and closed is raised inside this call, but the continue callback is
    // held back. Game code is therefore never re-entered from a button press.
    ads.overlayClose();
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::None);
    EXPECT_EQ(events, (std::vector<std::string>{"opened interstitial", "closed interstitial"}));
    // Only half a second has passed of the two, so the callback here comes from the early close
    // and not from the countdown running out.
    ads.pump(0.5);
    EXPECT_EQ(events.back(), "continue");
    EXPECT_EQ(events.size(), 3u);
}

// One button press and its expected outcome. The policy does not stop the ad from opening: Fail
// shows only once the player chooses to watch, and a skip reports "skipped" under either policy.
struct ButtonCase {
    AdsPolicy policy;
    bool watch;  // else skip
    bool rewarded;
    const char* result;
};

class RewardedButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(RewardedButtons, WaitForThePlayerThenReportTheOutcome) {
    const auto& c = GetParam();
    StandInAds ads(windowed(c.policy));
    std::vector<bool> results;
    ads.showRewarded("WinMultiplier", [&](bool ok) { results.push_back(ok); });
    ads.pump(0.0);
    // The time left stops at zero instead of going to -58, and with autoResolve off reaching zero
    // decides nothing.
    ads.pump(60.0);  // long past the countdown: a rewarded ad waits for a button
    const OverlayState& st = ads.overlayState();
    EXPECT_EQ(st.kind, OverlayKind::Rewarded);
    EXPECT_EQ(st.placement, "WinMultiplier");
    EXPECT_DOUBLE_EQ(st.secondsLeft, 0.0);
    EXPECT_TRUE(st.canWatch);
    EXPECT_TRUE(st.canSkip);
    EXPECT_FALSE(st.canClose);
    ads.overlayClose();  // no such button on a rewarded ad
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::Rewarded);

    if (c.watch) ads.overlayWatch();
    else ads.overlaySkip();
    // In the skip cases this late press would turn the refusal into a reward if the first decision
    // were not final.
    ads.overlayWatch();  // a second press after the decision changes nothing
    EXPECT_TRUE(results.empty());
    // The second pump is there to show that the callback runs once and is then dropped.
    ads.pump(60.1);
    ads.pump(60.2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.rewarded);
    EXPECT_EQ(resultOf(ads.lines().back()), c.result);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedButtons,
                         ::testing::Values(ButtonCase{AdsPolicy::Ready, true, true, "watched"},
                                           ButtonCase{AdsPolicy::Ready, false, false, "skipped"},
                                           ButtonCase{AdsPolicy::Fail, true, false, "failed"},
                                           ButtonCase{AdsPolicy::Fail, false, false, "skipped"}));

TEST(StandInOverlay, AutoResolveEndsRewardedAdsAndScreensAfterTheCountdown) {
    StandInAds ads(windowed(AdsPolicy::Ready, /*autoResolve=*/true));
    std::vector<std::string> order;
    ads.showRewarded("Revive", [&](bool ok) { order.push_back(ok ? "watched" : "not"); });
    ads.showRateUsPopup([&] { order.push_back("rateUs"); });
    // Both screens are queued before the first pump, but only the rewarded ad opens. It resolves
    // as watched at 2.0, and the rate-us window then gets its own two seconds, ending at 4.0.
    ads.pump(0.0);
    ads.pump(1.9);
    EXPECT_TRUE(order.empty());
    ads.pump(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"watched"}));
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::RateUs) << "the next screen opens in the same pump";
    EXPECT_DOUBLE_EQ(ads.overlayState().secondsLeft, 2.0);
    ads.pump(4.0);
    EXPECT_EQ(order, (std::vector<std::string>{"watched", "rateUs"}));
}

TEST(StandInOverlay, ScreensOneAtATimeEachWithItsOwnCountdown) {
    StandInAds ads(windowed(AdsPolicy::Ready));
    std::vector<std::string> order;
    ads.showInterstitial("FinishLose", [&] { order.push_back("first"); });
    ads.showInterstitial("FinishWin", [&] { order.push_back("second"); });
    ads.pump(0.0);
    EXPECT_EQ(ads.overlayState().placement, "FinishLose");
    // This pump comes half a second after the first ad was due. The second countdown starts from
    // the pump's time, 2.5, not from 2.0, so it ends at 4.5 and is still open at 4.4.
    ads.pump(2.5);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    EXPECT_EQ(ads.overlayState().placement, "FinishWin");
    EXPECT_DOUBLE_EQ(ads.overlayState().secondsLeft, 2.0);
    ads.pump(4.4);
    EXPECT_EQ(order.size(), 1u);
    ads.pump(4.5);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(StandInOverlay, NothingReadyMeansNoOverlay) {
    StandInAds ads(windowed(AdsPolicy::None));
    int calls = 0;
    // Starts as true so that the false checked below can only have come from the callback.
    bool result = true;
    ads.showInterstitial("FinishArena", [&] { ++calls; });
    ads.showRewarded("Revive", [&](bool ok) { result = ok; });
    // With nothing to show, neither request occupies the screen, so a single pump answers both
    // instead of one after the other.
    ads.pump(0.0);
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::None);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
}

TEST(StandInOverlay, RateUsWindowStaysUntilClosed) {
    StandInAds ads(windowed(AdsPolicy::Ready));
    int closed = 0;
    ads.showRateUsPopup([&] { ++closed; });
    ads.pump(0.0);
    ads.pump(300.0);
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::RateUs);
    EXPECT_TRUE(ads.overlayState().canClose);
    EXPECT_DOUBLE_EQ(ads.overlayState().secondsLeft, 0.0);
    // The pump after this press gives a wrongly accepted skip the chance to reach the callback
    // before the count is checked.
    ads.overlaySkip();  // not a button of this window
    ads.pump(300.1);
    EXPECT_EQ(closed, 0);
    ads.overlayClose();
    EXPECT_EQ(closed, 0);
    ads.pump(300.2);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace puff
