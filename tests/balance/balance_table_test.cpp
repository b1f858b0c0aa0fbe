// The balance table: level lines read from a run's output, summed per level and skill, and
// the Markdown the tool writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/balance/balance_table.h"

using BalanceRun = balance::Run;

TEST(BalanceTable, ReadsTheLevelLineOfARunAndNothingElse) {
    struct Case {
        const char* output;
        bool found;
        int level;
        bool won;
        double seconds;
        int coins;
    };
    const Case cases[] = {
        {"level 7 won time=57.57 kills=7 coins=62\nsummary levels=1 won=1 ...\n", true, 7, true, 57.57, 62},
        {"puffshot: a warning\nlevel 20 lost time=38.27 kills=4 coins=40\n", true, 20, false, 38.27, 40},
        {"summary levels=1 won=0 lost=1\n", false, 0, false, 0, 0},
        {"level 3 drawn time=1 kills=0 coins=0\n", false, 0, false, 0, 0},
        {"", false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = balance::parseLevelLine(c.output);
        ASSERT_EQ(r.has_value(), c.found) << c.output;
        if (!r) continue;
        EXPECT_EQ(r->level, c.level);
        EXPECT_EQ(r->won, c.won);
        EXPECT_DOUBLE_EQ(r->seconds, c.seconds);
        EXPECT_EQ(r->coins, c.coins);
    }
}

TEST(BalanceTable, SumsWinsAndMeansOverWonRunsAndFlagsALevelMuchHarderThanTheNext) {
    const std::vector<double> skills = {0.3, 1.0};
    std::vector<BalanceRun> runs = {
        // level 2 at 0.3: one win in four (the lost runs' time and coins count for nothing)
        {2, 0.3, 1, true, 40, 20},
        {2, 0.3, 2, false, 10, 5},
        {2, 0.3, 3, false, 12, 5},
        {2, 0.3, 4, false, 9, 0},
        {2, 1.0, 1, true, 30, 22},
        {2, 1.0, 2, true, 34, 26},
        // level 1 at 0.3: every run won; level 3 too, so level 2 stands out
        {1, 0.3, 1, true, 20, 10},
        {1, 0.3, 2, true, 24, 10},
        {3, 0.3, 1, true, 50, 30},
        {3, 0.3, 2, true, 54, 34},
        {1, 1.0, 1, true, 18, 10},
        {3, 1.0, 1, true, 45, 30},
        {3, 0.6, 1, false, 1, 1},  // a skill not asked for is left out
    };
    const balance::Table t = balance::summarise(runs, skills);
    ASSERT_EQ(t.levels, (std::vector<int>{1, 2, 3}));
    const balance::Cell& hard = t.cells[1][0];
    EXPECT_EQ(hard.runs, 4);
    EXPECT_EQ(hard.wins, 1);
    EXPECT_DOUBLE_EQ(hard.wonSeconds, 40);
    EXPECT_DOUBLE_EQ(hard.wonCoins, 20);
    EXPECT_DOUBLE_EQ(t.cells[1][1].wonSeconds, 32);
    EXPECT_EQ(t.cells[2][0].runs, 2);
    EXPECT_EQ(balance::spikes(t), (std::vector<int>{2}));

    const std::string md = balance::markdown(t, {"Made by `balance --seeds 4`."});
    EXPECT_NE(md.find("Made by `balance --seeds 4`."), std::string::npos);
    EXPECT_NE(md.find("| level | win 0.3 | win 1 | time 0.3 | time 1 | coins 0.3 | coins 1 |"), std::string::npos)
        << md;
    EXPECT_NE(md.find("| 2 | 25% | 100% | 40.0 | 32.0 | 20 | 24 |"), std::string::npos) << md;
    EXPECT_NE(md.find("Much harder than the next level (30 points or more of win rate at a skill below 1): 2."),
              std::string::npos)
        << md;

    // A level nobody won shows no time or coins; with no spike the document says so.
    runs = {{5, 0.3, 1, false, 10, 3}, {5, 1.0, 1, true, 30, 12}};
    const std::string none = balance::markdown(balance::summarise(runs, skills), {});
    EXPECT_NE(none.find("| 5 | 0% | 100% | - | 30.0 | - | 12 |"), std::string::npos) << none;
    EXPECT_NE(none.find("No level is much harder than the next"), std::string::npos);
}
