// The bot's way through the win: on every second win it tries the multiplier's advertisement
// (watched when one is ready; with none it only stops the arrow and takes the coins), and it
// leaves every win through the results leaderboard's continue and the "FinishWin" interstitial.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/command.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

class BotScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("puffshot-screens-" + std::to_string(::getpid()) + "-" + GetParam());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::vector<json> read(const fs::path& p) {
        std::vector<json> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
        return out;
    }
    fs::path dir;
};

TEST_P(BotScreens, EverySecondWinTriesTheMultiplierAndEveryWinLeavesThroughTheLeaderboard) {
    const std::string ads = GetParam();
    const auto r = puff::test::runCommand("'" + std::string(PUFFSHOT_EXECUTABLE) +
                                          "' --headless --autoplay --levels 4 --seed 1 --ads " + ads + " --data-dir '" +
                                          (dir / "data").string() + "' --trace '" + (dir / "t.jsonl").string() +
                                          "' --log-level off 2>/dev/null");
    ASSERT_EQ(r.code, 0) << r.out;

    // The multiplier's advertisement: after the wins of levels 2 and 4 only.
    std::vector<int> tried;
    for (const json& e : read(dir / "data" / "analytics.jsonl"))
        if (e["kind"] == "custom" && e["name"] == "rvClicked" && e["params"]["location"] == "WinMultiplier")
            tried.push_back(e["params"]["lastMissionID"].get<int>());
    // The no-advertisement report counts from the stored level, one past the level won.
    EXPECT_EQ(tried, ads == "ready" ? std::vector<int>({2, 4}) : std::vector<int>({3, 5}));

    const auto t = read(dir / "t.jsonl");
    int watched = 0, wins = 0, boards = 0, leaves = 0;
    for (const json& e : t) {
        const std::string ev = e["event"];
        if (ev == "adShown" && e["placement"] == "WinMultiplier" && e["result"] == "watched") {
            ++watched;
            EXPECT_EQ(e["level"].get<int>() % 2, 0) << e.dump();
        }
        if (ev == "levelWon") ++wins;
        // Each win: the board's climb, then the interstitial on the way out, in that order.
        if (ev == "leaderboardShown") {
            EXPECT_EQ(boards, leaves) << "a second board before the way out of the first";
            ++boards;
        }
        if (ev == "adShown" && e["placement"] == "FinishWin") {
            EXPECT_EQ(leaves + 1, boards) << "left before the board showed";
            ++leaves;
        }
    }
    EXPECT_EQ(watched, ads == "ready" ? 2 : 0);
    EXPECT_EQ(wins, 4);
    EXPECT_EQ(boards, 4);
    EXPECT_EQ(leaves, 4);
}

INSTANTIATE_TEST_SUITE_P(Ads, BotScreens, ::testing::Values("ready", "none"));

}  // namespace
