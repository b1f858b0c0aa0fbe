// The headless stand-in: outcomes by policy, callbacks exactly once and only from pump(),
// first come first served, and the process-wide access point.
#include "platform/ads/stand_in_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "tests/ads/ads_test_support.h"

namespace puff {
namespace {

// Settings shared by most tests here. keepLines is on because they read the log back through
// lines() instead of from a file.
StandInSettings headless(AdsPolicy policy) {
    StandInSettings s;
    s.policy = policy;
    s.keepLines = true;
    return s;
}

// Needs at least one line written before, since back() on an empty list is undefined.
nlohmann::ordered_json lastLine(const StandInAds& ads) { return nlohmann::ordered_json::parse(ads.lines().back()); }

// One policy and the "result" text its log line must carry. The continuation is expected in each
// case, so it needs no field.
struct InterstitialCase {
    AdsPolicy policy;
    const char* result;
};

class InterstitialPolicy : public ::testing::TestWithParam<InterstitialCase> {};

TEST_P(InterstitialPolicy, ContinuationComesOnceAtTheNextPumpWhateverTheOutcome) {
    StandInAds ads(headless(GetParam().policy));
    int calls = 0;
    ads.showInterstitial("FinishArena", [&] { ++calls; });
    EXPECT_EQ(calls, 0) << "never inside the call that asked for it";
    EXPECT_TRUE(ads.lines().empty()) << "the line is written when the outcome is known";

    // A pump at time 0 is enough: delivery needs no time to pass. The two pumps after it would
    // show a request that was left in the queue and answered again.
    ads.pump(0.0);
    EXPECT_EQ(calls, 1);
    ads.pump(0.1);
    ads.pump(5.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ads.pending(), 0u);

    auto line = lastLine(ads);
    EXPECT_EQ(line["kind"], "interstitial");
    EXPECT_EQ(line["placement"], "FinishArena");
    EXPECT_EQ(line["result"], GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Policies, InterstitialPolicy,
                         ::testing::Values(InterstitialCase{AdsPolicy::Ready, "shown"},
                                           InterstitialCase{AdsPolicy::None, "none"},
                                           InterstitialCase{AdsPolicy::Fail, "failed"}));

// ready is what isRewardedReady() says beforehand, watched is what the callback gets. They are
// separate because a ready advertisement can still fail.
struct RewardedCase {
    AdsPolicy policy;
    bool ready;
    bool watched;
    const char* result;
};

class RewardedPolicy : public ::testing::TestWithParam<RewardedCase> {};

TEST_P(RewardedPolicy, ReadinessAndResultFollowThePolicy) {
    const auto& c = GetParam();
    StandInAds ads(headless(c.policy));
    EXPECT_EQ(ads.isRewardedReady(), c.ready);
    EXPECT_TRUE(ads.lines().empty()) << "readiness polls are not written";

    // A list rather than a single bool, so that no call, a call with false and two calls can be
    // told apart.
    std::vector<bool> results;
    ads.showRewarded("Revive", [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    ads.pump(0.0);
    ads.pump(1.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.watched);

    auto line = lastLine(ads);
    EXPECT_EQ(line["kind"], "rewarded");
    EXPECT_EQ(line["placement"], "Revive");
    EXPECT_EQ(line["result"], c.result);
}

// In the Fail row the advertisement is offered as ready and then gives no reward, so the game
// cannot take readiness as a promise.
INSTANTIATE_TEST_SUITE_P(Policies, RewardedPolicy,
                         ::testing::Values(RewardedCase{AdsPolicy::Ready, true, true, "watched"},
                                           RewardedCase{AdsPolicy::None, false, false, "none"},
                                           RewardedCase{AdsPolicy::Fail, true, false, "failed"}));

TEST(StandInAds, DeliversWhileGameTimeStandsStill) {
    // The arena sets the time scale to 0 before asking and waits for the continuation to set
    // it back: delivery must depend on pumps alone, never on game time moving.
    StandInAds ads(headless(AdsPolicy::Ready));
    // The game time of 12.5 is unlike the time given to pump() below, so the line shows which of
    // the two clocks it was stamped from.
    test::FakeGameClock clock{100, 12.5};
    ads.setClock([&] { return clock(); });
    double timeScale = 0;
    ads.showInterstitial("FinishArena", [&] { timeScale = 1; });
    clock.frame = 101;  // next frame, game time frozen
    // The value 40 only has to reach the pump; the line below still carries the frozen 12.5 and
    // the new frame 101.
    ads.pump(40.0);
    EXPECT_EQ(timeScale, 1);
    auto line = lastLine(ads);
    EXPECT_EQ(line["frame"], 101);
    EXPECT_EQ(line["gameTime"], 12.5);
}

// The frequency cap: no interstitial within the cap of the last one shown. The clock is the
// one pump() is given, so the test steps it by hand.
TEST(StandInAds, FrequencyCapHoldsBackInterstitialsTooSoonAfterTheLastShown) {
    StandInSettings s = headless(AdsPolicy::Ready);
    s.interstitialCapSeconds = 30;
    StandInAds ads(s);
    std::vector<std::string> results;
    int continued = 0;
    // Asks, pumps at the given time and notes the outcome. Each call leaves one line as the
    // newest, so lastLine() belongs to the request just made.
    auto ask = [&](const char* placement, double at) {
        ads.showInterstitial(placement, [&] { ++continued; });
        ads.pump(at);
        results.push_back(lastLine(ads)["result"]);
    };
    ask("FinishWin", 0);     // the first is always shown
    ask("FinishArena", 10);  // too soon
    ask("FinishWin", 29.9);  // still too soon: the cap counts from the last one shown, not asked
    // A rewarded advertisement is the player's choice: never capped, and it does not restart
    // the cap.
    ads.showRewarded("Revive", [](bool) {});
    // Placed just before the cap ends: if this rewarded advertisement restarted the cap, the
    // request at 30 would come out as capped.
    ads.pump(29.95);
    EXPECT_EQ(lastLine(ads)["result"], "watched");
    // Exactly 30 seconds after the one shown at 0, so the limit itself already counts as over. The
    // capped requests at 10 and 29.9 have not moved the start.
    ask("FinishLose", 30);  // the cap is over
    // Only 15 seconds after the one shown at 30, so it is held back.
    ask("FinishWin", 45);
    // 31 seconds after the one shown at 30. Counted from the capped request at 45 it would be 16
    // and still held back.
    ask("FinishWin", 61);
    EXPECT_EQ(results, (std::vector<std::string>{"shown", "capped", "capped", "shown", "capped", "shown"}));
    // All six requests get their continuation, the three capped ones included.
    EXPECT_EQ(continued, 6) << "a capped interstitial still lets the game go on";
    EXPECT_EQ(lastLine(ads)["placement"], "FinishWin");
}

TEST(StandInAds, FrequencyCapCountsOnlyInterstitialsThatWereShown) {
    struct Case {
        double cap;
        AdsPolicy first;  // the policy of the first request
        const char* second;
    };
    // Without a cap every one shows; nothing to show, or an interstitial that failed, was not
    // on screen and starts no cap.
    for (const Case& c : {Case{0, AdsPolicy::Ready, "shown"}, Case{30, AdsPolicy::None, "shown"},
                          Case{30, AdsPolicy::Fail, "shown"}, Case{30, AdsPolicy::Ready, "capped"}}) {
        // The first request runs under the case's own policy, which decides whether a cap starts
        // at time 0.
        StandInSettings s = headless(c.first);
        s.interstitialCapSeconds = c.cap;
        StandInAds ads(s);
        ads.showInterstitial("FinishWin", [] {});
        ads.pump(0);
        // From here an interstitial is available in each case, so only the cap can hold the second
        // one back.
        ads.setPolicy(AdsPolicy::Ready);
        ads.showInterstitial("FinishWin", [] {});
        // Five seconds later is well inside a cap of 30. The second request is capped only in the
        // last case, where the first was really shown.
        ads.pump(5);
        EXPECT_EQ(lastLine(ads)["result"], c.second) << "cap " << c.cap;
    }
}

TEST(StandInAds, RequestsFromACallbackWaitForTheNextPump) {
    StandInAds ads(headless(AdsPolicy::Ready));
    std::vector<std::string> order;
    ads.showInterstitial("FinishLose", [&] {
        order.push_back("first");
        ads.showInterstitial("FinishWin", [&] { order.push_back("second"); });
    });
    // The first callback adds a request while this pump is still running. It has to stay queued;
    // answering it at once would let a callback that always asks again keep a single pump going.
    ads.pump(0.0);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    EXPECT_EQ(ads.pending(), 1u);
    ads.pump(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(StandInAds, RequestsOfOneFrameAreAnsweredInTheOrderMade) {
    // Four different kinds of request are mixed on purpose: they must share one order, not be
    // answered kind by kind.
    StandInAds ads(headless(AdsPolicy::Ready));
    std::vector<std::string> order;
    ads.showRateUsPopup([&] { order.push_back("rateUs"); });
    ads.showRewarded("WinMultiplier", [&](bool) { order.push_back("rewarded"); });
    ads.showInterstitial("FinishWin", [&] { order.push_back("interstitial"); });
    ads.showPrivacySettings([&] { order.push_back("privacy"); });
    ads.pump(0.0);
    EXPECT_EQ(order, (std::vector<std::string>{"rateUs", "rewarded", "interstitial", "privacy"}));
    // The first and last lines show that the log follows the same order as the callbacks.
    ASSERT_EQ(ads.lines().size(), 4u);
    EXPECT_NE(ads.lines()[0].find("\"rateUs\""), std::string::npos);
    EXPECT_NE(ads.lines()[3].find("\"privacy\""), std::string::npos);
}

TEST(StandInAds, RateUsContinuationRunsOnceAfterTheWindowIsGone) {
    StandInAds ads(headless(AdsPolicy::None));  // the popup is no advertisement: shown under any policy
    int closed = 0;
    ads.showRateUsPopup([&] { ++closed; });
    EXPECT_EQ(closed, 0);
    ads.pump(0.0);
    ads.pump(0.1);
    EXPECT_EQ(closed, 1);
    // With no clock set, frame and game time are written as zero. There is no "result" field,
    // because nobody answered the popup.
    EXPECT_EQ(ads.lines().back(), R"({"kind":"rateUs","name":"popup","frame":0,"gameTime":0.0})");
}

TEST(StandInAds, PrivacyScreensAndAnswers) {
    StandInSettings s = headless(AdsPolicy::Ready);
    s.privacyJurisdiction = true;
    s.consentType = "Ccpa";
    StandInAds ads(s);
    EXPECT_TRUE(ads.isPrivacyJurisdiction());
    EXPECT_TRUE(ads.shouldOfferPrivacySettings());
    EXPECT_EQ(ads.consentType(), "Ccpa");

    int done = 0;
    ads.showPrivacySettings([&] { ++done; });
    // An empty completion must be skipped when the screen closes, as calling an empty
    // std::function throws.
    ads.showPrivacySettings({});  // the settings panel's button passes no completion
    ads.showTermsOfUse();
    ads.showPrivacyPolicy();
    ads.pump(0.0);
    ads.pump(0.1);
    // Four screens were asked for, but only the first brought a completion, and the second pump
    // must not run it again.
    EXPECT_EQ(done, 1);
    std::vector<std::string> names;
    for (auto& l : ads.lines()) {
        auto j = nlohmann::ordered_json::parse(l);
        EXPECT_EQ(j["kind"], "privacy");
        names.push_back(j["name"]);
    }
    // Both settings requests are logged, with or without a completion.
    EXPECT_EQ(names, (std::vector<std::string>{"privacySettings", "privacySettings", "termsOfUse", "privacyPolicy"}));
}

TEST(StandInAds, BannerShowHideAndHeight) {
    StandInSettings s = headless(AdsPolicy::Ready);
    s.bannerHeight = 168;
    // This test never pumps: banner calls take effect and write their line at once, unlike the
    // requests that wait for an outcome.
    StandInAds ads(s);
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_FLOAT_EQ(ads.bannerHeight(), 168);  // known before the banner shows, for layouts
    ads.showBanner();
    EXPECT_TRUE(ads.bannerShown());
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerShown());
    ads.setPolicy(AdsPolicy::None);
    // Under None the request is still logged, with result "none", though the banner stays hidden.
    ads.showBanner();
    EXPECT_FALSE(ads.bannerShown()) << "no banner to fill the strip";

    ASSERT_EQ(ads.lines().size(), 3u);
    EXPECT_EQ(ads.lines()[0], R"({"kind":"banner","name":"show","result":"shown","frame":0,"gameTime":0.0})");
    EXPECT_EQ(ads.lines()[1], R"({"kind":"banner","name":"hide","frame":0,"gameTime":0.0})");
    EXPECT_EQ(ads.lines()[2], R"({"kind":"banner","name":"show","result":"none","frame":0,"gameTime":0.0})");
}

TEST(StandInAds, PolicyIsTakenWhenTheRequestIsMade) {
    StandInAds ads(headless(AdsPolicy::Ready));
    bool result = false;
    ads.showRewarded("PowerUp", [&](bool ok) { result = ok; });
    ads.setPolicy(AdsPolicy::Fail);
    // Fail also reports ready, as in the rewarded cases above, so what tells the two policies
    // apart is the result below.
    EXPECT_TRUE(ads.isRewardedReady());
    ads.pump(0.0);
    // The request was made under Ready and keeps that outcome, although the policy was Fail by the
    // time it was answered.
    EXPECT_TRUE(result);
}

TEST(StandInAds, WaitingRequestsAreDroppedWithTheSdk) {
    // Lives outside the block, so a callback run while the SDK is destroyed would still be
    // counted.
    int calls = 0;
    {
        StandInAds ads(headless(AdsPolicy::Ready));
        ads.showInterstitial("FinishWin", [&] { ++calls; });
    }
    EXPECT_EQ(calls, 0) << "nothing may call into a game that is shutting down";
}

TEST(Ads, DefaultIsAHeadlessStandInAndCanBeReplacedForAScope) {
    int calls = 0;
    Ads::instance().showInterstitial("Test", [&] { ++calls; });
    EXPECT_TRUE(Ads::instance().isRewardedReady());
    // Empties the queue of the process-wide instance. A request left there would hold a reference
    // to this test's calls after the test has ended.
    Ads::instance().pump(0.0);
    EXPECT_EQ(calls, 1);

    // Declared before the scope, so it is still alive when ScopedAds puts the former instance
    // back.
    StandInAds mine(headless(AdsPolicy::None));
    {
        ScopedAds scope(mine);
        EXPECT_EQ(&Ads::instance(), &mine);
        EXPECT_FALSE(Ads::instance().isRewardedReady());
    }
    EXPECT_NE(&Ads::instance(), &mine);
    // Ready again, while mine under None is not: calls reach the default instance once more.
    EXPECT_TRUE(Ads::instance().isRewardedReady());
}

TEST(StandInAds, HeadlessRateUsCanWaitForItsAnswer) {
    StandInSettings s = headless(AdsPolicy::Ready);
    // Without this a headless popup is gone after a pump, as in the test further up.
    s.rateUsWaitsForAnswer = true;
    StandInAds ads(s);
    std::vector<OverlayKind> opened, closedKinds;
    ads.opened.add([&](OverlayKind k) { opened.push_back(k); });
    ads.closed.add([&](OverlayKind k) { closedKinds.push_back(k); });
    int closed = 0;
    ads.showRateUsPopup([&] { ++closed; });
    // Queued behind the open popup, to show that an unanswered window holds back what comes after
    // it.
    ads.showInterstitial("FinishWin", [] {});
    // Ten pumps, from 0 to 4.5. Time alone must not close the popup.
    for (double t = 0; t < 5; t += 0.5) ads.pump(t);
    EXPECT_EQ(closed, 0) << "open until answered";
    EXPECT_EQ(ads.overlayState().kind, OverlayKind::RateUs);
    // One entry despite the ten pumps: the event marks the opening, not each frame the popup stays
    // open.
    EXPECT_EQ(opened, std::vector<OverlayKind>{OverlayKind::RateUs});
    ads.answerRateUs("rate");
    ads.pump(5.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(closedKinds, std::vector<OverlayKind>{OverlayKind::RateUs});
    EXPECT_EQ(ads.lines()[0], R"({"kind":"rateUs","name":"popup","result":"rate","frame":0,"gameTime":0.0})");
    ads.pump(6.0);
    EXPECT_EQ(ads.pending(), 0u) << "the interstitial behind it goes its headless way";
    ads.answerRateUs("later");  // nothing open: nothing happens
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace puff
