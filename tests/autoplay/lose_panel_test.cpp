// The bot on the lose panel, in the real game scene: a bot that never throws lets the
// enemies of level 1 win; then it revives while a rewarded advertisement is ready, and
// presses "no thanks" when none is or when the advertisement fails, after which the level
// loads again as a lost one.
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyPartControllerBase.h"
#include "game/player/Player.h"
#include "game/rewards/InGameMoneyHelper.h"
#include "game/route/FinishDamagiable.h"
#include "game/route/ShootObjective.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/puppet.h"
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

// The enemies that beat the player stood cheering in the road; the revive throws them off it,
// limp, and removes them, without counting them as kills.
TEST_F(LosePanel, TheReviveThrowsTheArenasEnemiesOffTheRoad) {
    start(puff::AdsPolicy::Ready);
    playUntil([&] { return watch->revives() == 1; }, "a revive");
    ASSERT_TRUE(Player::Instance);
    const puff::Transform& player = Player::Instance->transform();
    std::vector<puff::Ref<Enemy>> enemies;
    for (Enemy* e : engine->scene().findAll<Enemy>()) enemies.emplace_back(e);
    ASSERT_EQ(enemies.size(), 2u) << "level 1's second arena holds two walkers";
    auto hips = [](Enemy& e) { return e.Parts->pupet->muscles()[0].body->transform().position(); };
    auto offRoad = [&](Enemy& e) { return std::abs(glm::dot(hips(e) - player.position(), player.right())); };
    std::vector<float> before;
    for (auto& e : enemies) {
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->Alive);
        EXPECT_FALSE(e->IsAlive());
        EXPECT_TRUE(e->Parts->pupet->isDead()) << "limp";
        before.push_back(offRoad(*e));
    }
    for (int i = 0; i < 30; ++i) engine->frame(1.0 / 60.0);
    for (size_t i = 0; i < enemies.size(); ++i) {
        ASSERT_TRUE(enemies[i]) << "still there half a second on";
        EXPECT_GT(offRoad(*enemies[i]), before[i] + 1.0f) << "thrown to the side of the road";
    }
    for (int i = 0; i < 120; ++i) engine->frame(1.0 / 60.0);
    for (auto& e : enemies) EXPECT_FALSE(e) << "removed, so the ride goes on through empty road";
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 0) << "knocked down, not killed";
    playUntil([&] { return !watch->results().empty(); }, "a result");
    EXPECT_TRUE(watch->results()[0].won);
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
