// After the win of level 1 in the real game scene: the rate-us window on a listed level holds
// the win panel until the window's object is gone, an unlisted level opens the panel at
// once; the panel's payout leads to the leaderboard, whose climb settles before continue
// leads through the interstitial to level 2.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/rewards/LiderboardManager.h"
#include "game/run/UIManager.h"
#include "game/services/RateUsSettings.h"
#include "platform/ads/sdk_windows.h"
#include "platform/core/trace.h"
#include "tests/autoplay/level_one_game.h"

namespace {

using json = nlohmann::json;

class ResultsFlow : public TracedLevelOneGame {
protected:
    // Level 1 with the prompt listed after its win or not.
    void startWithPromptAfterLevelOne(bool listed) {
        start(puff::AdsPolicy::Ready, true);
        playUntil([] { return RateUsSettings::Instance.get() != nullptr; }, "the scene");
        RateUsSettings::Instance->ShowedLevel = listed ? std::vector<int>{1} : std::vector<int>{2, 3};
    }
    static bool winShown() {
        UIManager* ui = UIManager::Instance.get();
        return ui && ui->WinUI && ui->WinUI->activeInHierarchy();
    }
    std::vector<json> lines(const std::string& file) {
        std::vector<json> out;
        std::ifstream in(dir / file);
        for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
        return out;
    }
    int indexOf(const std::vector<json>& t, const std::string& event) {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i]["event"] == event) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ResultsFlow, OnAListedLevelTheWinPanelWaitsForTheRateUsWindow) {
    startWithPromptAfterLevelOne(true);
    playUntil([] { return RateUsSettings::GetGm() != nullptr; }, "the rate-us window");
    bot.reset();  // the test answers the window
    EXPECT_EQ(RateUsSettings::GetGm()->name, puff::kRateUsWindow);
    for (int i = 0; i < 240; ++i) engine->frame(1.0 / 60.0);
    EXPECT_FALSE(winShown()) << "the panel waits while the window is open";
    ASSERT_TRUE(RateUsSettings::GetGm());
    EXPECT_TRUE(RateUsSettings::GetGm()->get<CeckRateUs>()) << "the close probe sits on the window";
    ads->answerRateUs("later");
    for (int i = 0; i < 3; ++i) engine->frame(1.0 / 60.0);
    EXPECT_EQ(RateUsSettings::GetGm(), nullptr) << "the window's object is destroyed on close";
    playUntil(winShown, "the win panel after the window closed");

    const auto t = lines("trace.jsonl");
    EXPECT_LT(indexOf(t, "levelWon"), indexOf(t, "rateUsShown"));
    const int answered = indexOf(t, "rateUsAnswered");
    ASSERT_GE(answered, 0);
    EXPECT_EQ(t[static_cast<std::size_t>(answered)]["answer"], "later");
    int popups = 0;
    for (const json& e : lines("analytics.jsonl"))
        if (e["kind"] == "rateUs") {
            ++popups;
            EXPECT_EQ(e["result"], "later");
        }
    EXPECT_EQ(popups, 1);
}

TEST_F(ResultsFlow, OnOtherLevelsNoPromptAndContinueLeadsThroughTheLeaderboardToLevelTwo) {
    startWithPromptAfterLevelOne(false);
    playUntil(winShown, "the win panel");
    const int wonAt = indexOf(lines("trace.jsonl"), "levelWon");
    ASSERT_GE(wonAt, 0);
    playUntil([&] { return watch->loadsSinceResult() > 0; }, "level 2");
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 1);
    EXPECT_EQ(bot->stats().continuePresses, 2) << "no thanks, then continue";

    const auto t = lines("trace.jsonl");
    EXPECT_EQ(indexOf(t, "rateUsShown"), -1);
    const int board = indexOf(t, "leaderboardShown");
    ASSERT_GT(board, wonAt);
    const json& b = t[static_cast<std::size_t>(board)];
    EXPECT_GT(b["to"].get<int>(), b["from"].get<int>()) << "the rows above hold the larger rank numbers";
    int interstitial = -1;
    for (std::size_t i = static_cast<std::size_t>(board); i < t.size() && interstitial < 0; ++i)
        if (t[i]["event"] == "adShown" && t[i]["placement"] == "FinishWin") interstitial = static_cast<int>(i);
    ASSERT_GT(interstitial, board) << "continue comes after the leaderboard";
    // The climb (1 s), the pause and the bounce (1.78 s) are over before the press.
    EXPECT_GT(t[static_cast<std::size_t>(interstitial)]["time"].get<double>() - b["time"].get<double>(), 2.7);
    for (const json& e : lines("analytics.jsonl")) EXPECT_NE(e["kind"], "rateUs");
}

}  // namespace
