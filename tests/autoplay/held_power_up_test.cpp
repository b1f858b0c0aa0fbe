// A power-up paid for in a run the game was closed in: the next start of that level keeps it
// (the hand holds it from the first throw) instead of clearing it, and the won run clears it.
#include "game/powerups/TntPowerUp.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/ShootController.h"
#include "tests/autoplay/level_one_game.h"

namespace {

TEST_F(LevelOneGame, APowerUpLeftFromAClosedGameServesTheNextRunOfTheLevelAndIsThenCleared) {
    GamePrefs::SetPowerUp(1);  // the TNT charge, stored when the game was closed mid-run
    start(puff::AdsPolicy::Ready, true);
    playUntil(
        [&] {
            ShootController* s = ShootController::Instance.get();
            return s && s->CurentBullet;
        },
        "a projectile in the hand");
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), 1) << "not cleared when the run controller starts";
    EXPECT_TRUE(ShootController::Instance->CurentBullet->object().get<TntPowerUp>()) << "the hand holds the charge";
    playUntil([&] { return !watch->results().empty(); }, "a result");
    EXPECT_TRUE(watch->results()[0].won);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10) << "the run that used it clears it";
}

}  // namespace
