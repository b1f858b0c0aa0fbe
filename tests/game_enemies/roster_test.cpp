// The enemy roster: groups drawn around a requested difficulty on the seeded generator.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/enemies/CharacterDatas.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

namespace {

using namespace puff;

class Roster : public ::testing::Test {
protected:
    CharacterDatas& roster(const std::vector<int>& ratings) {
        auto& r = engine.scene().createObject("Roster").add<CharacterDatas>();
        for (int d : ratings) r.EnemyList.push_back(EnemyData{nullptr, d});
        return r;
    }
    Engine engine{EngineConfig{{}, 7}};
};

struct DrawCase {
    const char* label;
    int difficulty;
    int lowest, highest;  // the ratings every pick must lie between
};

class RosterDraw : public Roster, public ::testing::WithParamInterface<DrawCase> {};

// Eight kinds rated 1 to 8 (authored out of order). With the deviation at a quarter of the
// roster, every pick lies within two places of the centre.
TEST_P(RosterDraw, PicksLieAroundTheRequestedDifficulty) {
    const DrawCase& c = GetParam();
    CharacterDatas& r = roster({5, 1, 8, 3, 2, 7, 4, 6});
    std::vector<int> seen;
    // 40 rounds of at least 3 picks give 120 or more draws, enough for both ends of the range to
    // turn up. The checks below demand the exact lowest and highest, so fewer rounds or another
    // seed could make them fail.
    for (int round = 0; round < 40; ++round) {
        auto group = r.GetEnemyForDificulty(c.difficulty, 3, 5);
        ASSERT_GE(group.size(), 3u);
        ASSERT_LE(group.size(), 5u);
        for (auto& e : group) seen.push_back(e.Dificulty);
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), c.lowest);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), c.highest);
}

// Sorted, the ratings run from 1 to 8, and the window is two places either side of the centre, cut
// off at the ends. Difficulty 0 centres on 1 and gives 1 to 3; 4 gives 2 to 6; 10 centres on 7, so
// 5 to 9 is cut to 5 to 8.
INSTANTIATE_TEST_SUITE_P(Difficulties, RosterDraw,
                         ::testing::Values(DrawCase{"belowEveryRatingCentresOnTheFirst", 0, 1, 3},
                                           DrawCase{"inTheMiddle", 4, 2, 6},
                                           DrawCase{"aboveEveryRatingCentresOnTheSecondToLast", 10, 5, 8}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Roster, TheSameSeedDrawsTheSameGroup) {
    CharacterDatas& r = roster({1, 2, 3, 4, 5, 6, 7, 8});
    auto ratings = [&] {
        std::vector<int> out;
        for (auto& e : r.GetEnemyForDificulty(4, 2, 6)) out.push_back(e.Dificulty);
        return out;
    };
    Random.seed(99);
    auto first = ratings();
    // Seeding again rewinds the generator; without it the second group would continue the sequence
    // and could differ.
    Random.seed(99);
    EXPECT_EQ(ratings(), first);
}

TEST_F(Roster, EdgeRostersAndCounts) {
    CharacterDatas& empty = roster({});
    EXPECT_TRUE(empty.GetEnemyForDificulty(3, 2, 4).empty());
    EXPECT_EQ(empty.GetMaxSizeofDificulty(), 0);

    CharacterDatas& one = roster({4});
    for (auto& e : one.GetEnemyForDificulty(9, 3, 3)) EXPECT_EQ(e.Dificulty, 4);
    // One kind fills all three places, so a group may hold the same kind more than once.
    EXPECT_EQ(one.GetEnemyForDificulty(9, 3, 3).size(), 3u);

    CharacterDatas& r = roster({2, 9, 4});
    EXPECT_TRUE(r.GetEnemyForDificulty(5, 0, 0).empty());
    const auto reversed = r.GetEnemyForDificulty(5, 4, 2).size();
    EXPECT_GE(reversed, 2u) << "bounds given the wrong way round are put in order";
    EXPECT_LE(reversed, 4u);
    EXPECT_EQ(r.GetMaxSizeofDificulty(), 9);
    // The priority total is the sum of the ratings, 2 + 9 + 4, while the value above is the
    // largest single one.
    EXPECT_EQ(r.GetMaxSizeofPriority(), 15);
}

}  // namespace
