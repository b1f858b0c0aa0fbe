// The win panel's analytics in the real game scene after winning level 1, read back from
// analytics.jsonl: the multiplier offer's impression names the level just won, and one press
// on the offer while no advertisement is ready is one "rvClicked".
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/run/UIManager.h"
#include "platform/ui/button.h"
#include "tests/autoplay/level_one_game.h"

namespace {

using json = nlohmann::json;

class WinPanel : public LevelOneGame {
protected:
    // Level 1 won; the bot is taken off so that the panel waits for the test's presses.
    void winLevelOne(puff::AdsPolicy policy) {
        start(policy, true);
        playUntil(
            [&] {
                UIManager* ui = UIManager::Instance.get();
                return ui && ui->WinUI && ui->WinUI->activeInHierarchy();
            },
            "the win panel");
        bot.reset();
        for (int i = 0; i < 30; ++i) engine->frame(1.0 / 60.0);
    }
    std::vector<json> custom(const std::string& name) {
        std::vector<json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string l; std::getline(in, l);) {
            json e = json::parse(l);
            if (e["kind"] == "custom" && e["name"] == name) out.push_back(e);
        }
        return out;
    }
    puff::Button& offer(const char* variant) {
        puff::Button* found = nullptr;
        std::vector<puff::Button*> all;
        UIManager::Instance->WinUI->getAllInChildren(all, true);
        for (auto* b : all)
            if (b->object().name == variant) found = b;
        EXPECT_NE(found, nullptr) << variant;
        return *found;
    }
};

TEST_F(WinPanel, OfferImpressionReportsTheLevelJustWon) {
    winLevelOne(puff::AdsPolicy::Ready);
    const auto shown = custom("rvImpression");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["params"]["lastMissionID"], 1);
    EXPECT_EQ(shown[0]["params"]["location"], "WinMultiplier");
    EXPECT_EQ(shown[0]["params"]["adReady"], true);
}

TEST_F(WinPanel, OnePressWithoutAnAdvertisementIsOneClickReport) {
    winLevelOne(puff::AdsPolicy::None);
    puff::Button& b = offer("NoInternetAds");
    ASSERT_TRUE(b.object().activeInHierarchy());
    b.click();
    for (int i = 0; i < 5; ++i) engine->frame(1.0 / 60.0);
    const auto clicks = custom("rvClicked");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["params"]["adReady"], 0);
    EXPECT_EQ(clicks[0]["params"]["location"], "WinMultiplier");
    EXPECT_EQ(clicks[0]["params"]["lastMissionID"], 2) << "the no-advertisement report counts from the stored level";
}

}  // namespace
