// The bot on the lose panel, in the real game scene: a bot that never throws lets the
// enemies of level 1 win; then it revives while a rewarded advertisement is ready, and
// presses "no thanks" when none is or when the advertisement fails, after which the level
// loads again as a lost one.
#include "game/player/Player.h"
#include "game/route/FinishDamagiable.h"
#include "game/route/ShootObjective.h"
#include "tests/autoplay/level_one_game.h"

namespace fs = std::filesystem;

namespace {

class LosePanel : public LevelOneGame {
protected:
    // Level 1 with a bot that holds its fire, under the given advertisement policy.
    void start(puff::AdsPolicy policy) { LevelOneGame::start(policy, false); }
    // Frames until the first level result (at most two minutes of game).
    void playToAResult() {
        playUntil([&] { return !watch->results().empty(); }, "a result");
        ASSERT_EQ(watch->results().size(), 1u);
    }
};

TEST_F(LosePanel, WithAnAdvertisementReadyTheBotRevivesAndTheRunGoesOn) {
    start(puff::AdsPolicy::Ready);
    playToAResult();
    const auto& r = watch->results()[0];
    EXPECT_TRUE(r.won) << "the revive finishes the arena the player fell at, and the ride reaches the finish";
    EXPECT_EQ(watch->revives(), 1);
    EXPECT_EQ(bot->stats().revivePresses, 1);
    EXPECT_EQ(bot->stats().declinePresses, 0);
    // The press that starts the run throws, then one throw at each target board on the way
    // (a stop that waits for one throw and fights back with nothing), and then only the
    // syringes the finish target took.
    const auto finish = engine->scene().findAll<FinishDamagiable>();
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_FALSE(finish[0]->IsAlive);
    const int boards = static_cast<int>(engine->scene().findAll<ShootObjective>().size());
    EXPECT_EQ(bot->stats().throws, 1 + boards + finish[0]->syringes()) << "no throw at an enemy";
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
