// Enemy behaviour: waiting for its arena, walking up to the player, attacking on its timer
// only while alive, cheering once the player is dead, and hopping or crawling on lost legs.
#include "tests/game_enemies/enemy_fixture.h"

namespace enemytest {
namespace {

using T = BodyPartType;

class EnemyBehaviour : public EnemyTest {
protected:
    // An enemy 10 m in front of the player, 1 m/s, reach 3 m, one blow of 100 every 2 s.
    void SetUp() override {
        hero = &player(Vec3(0), 200);
        h = makeHumanoid(scene(), true, {0, 0, 10});
        h.enemy->MoveSpeed = 1;
        h.enemy->ShootDistance = 3;
        h.enemy->AtackDelay = 2;
        h.enemy->Damage = 100;
        h.animcontrol->CurentAtackType = 2;
        arena = &makeArena(scene(), {h.enemy});
        // The listener copies a pointer to the member, so it stays valid after SetUp returns.
        int* hits = &blows;
        hero->WasHited.add([hits] { ++*hits; });
        run(2.1f);  // the level is older than the attack delay
    }
    float distance() const { return glm::length(h.root->transform().position() - hero->transform().position()); }

    Player* hero = nullptr;
    Humanoid h;
    MovingArena* arena = nullptr;
    int blows = 0;
};

TEST_F(EnemyBehaviour, StandsUntilThePlayerReachesItsArenaThenWalksUp) {
    run(3);
    EXPECT_FLOAT_EQ(distance(), 10);
    EXPECT_FALSE(h.anim->getBool("Move"));
    EXPECT_EQ(blows, 0);

    arena->PlayerIsReached();
    EXPECT_TRUE(h.anim->getBool("Move"));
    run(2);
    EXPECT_NEAR(distance(), 8, 0.05f);
    const Vec3 facing = h.root->transform().forward();
    EXPECT_NEAR(facing.z, -1, 1e-4f) << "it faces the player";
    // Six more seconds at 1 m/s would take it from 8 m to 2 m, so the reach of 3 m is what ends
    // the walk.
    run(6);
    EXPECT_NEAR(distance(), 3, 0.05f) << "it stops at its reach";
}

TEST_F(EnemyBehaviour, AttacksOnItsTimerAndABlowLandsOnlyWhileItLives) {
    // Inside the 3 m reach, so there is no walking and the attack can start at once.
    h.root->transform().setPosition({0, 0, 2.5f});
    arena->PlayerIsReached();
    frames(2);
    EXPECT_TRUE(h.anim->getBool("Atack")) << "within reach and the level older than the delay";
    EXPECT_FLOAT_EQ(h.anim->getFloat("AtackType"), 2);
    // Cleared by hand so that finding the flag set again means a second attack. Counted from here,
    // the blow at 0.8 s falls between 0.75 and 0.85, and the next attack at 2 s between 1.75 and
    // 2.05. Its blow would come near 2.8 s, and the last run goes on to 3.55 s.
    h.anim->resetTrigger("Atack");
    run(0.75f);
    EXPECT_EQ(blows, 0) << "the blow comes 0.8 s into the attack";
    run(0.1f);
    EXPECT_EQ(blows, 1);
    EXPECT_FLOAT_EQ(hero->CurentHealth, 100);
    run(0.9f);
    EXPECT_FALSE(h.anim->getBool("Atack")) << "the next attack waits for the delay";
    run(0.3f);
    EXPECT_TRUE(h.anim->getBool("Atack"));
    h[T::Head].DeadPart();  // killed before that blow lands
    run(1.5f);
    EXPECT_EQ(blows, 1);
    EXPECT_FLOAT_EQ(hero->CurentHealth, 100);
}

TEST_F(EnemyBehaviour, CheersAndStandsStillOnceThePlayerIsDead) {
    // One blow of 100 is now enough to kill, and it lands inside the one second run.
    hero->CurentHealth = 100;
    h.root->transform().setPosition({0, 0, 2.5f});
    arena->PlayerIsReached();
    run(1);
    ASSERT_FALSE(hero->IsAlive);
    EXPECT_TRUE(h.anim->getBool("Win"));
    EXPECT_FALSE(h.enemy->isAlive);
    EXPECT_TRUE(h.enemy->Alive) << "the objective stays open";
    const Vec3 where = h.root->transform().position();
    // Moved far out of reach, so an enemy that still followed would leave its place.
    hero->transform().setPosition({0, 0, -20});
    run(3);
    EXPECT_EQ(h.root->transform().position(), where);
    EXPECT_EQ(blows, 1);

    h[T::Head].DeadPart();
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 0) << "an enemy that has won is not counted as killed";
}

TEST_F(EnemyBehaviour, EnemiesOfAnArenaNotYetReachedStayPutButTheirDeathStillCounts) {
    int finished = 0;
    arena->WasFinished.add([&] { ++finished; });
    hit(h, T::Head, 500);
    run(3);
    EXPECT_FLOAT_EQ(distance(), 10);
    EXPECT_FALSE(h.enemy->Alive);
    EXPECT_EQ(finished, 1);
}

TEST_F(EnemyBehaviour, HigherGroundSlowsTheApproach) {
    h.root->transform().setPosition({0, 10, 10});
    arena->PlayerIsReached();
    // The direction starts as (0, -10, -10) / 14.14, whose flat part is 0.71. Moving flat at full
    // speed would bring it 2 m nearer in 2 s; here 1.2 m to 1.42 m is expected.
    run(2);
    const Vec3 p = h.root->transform().position();
    // Only the flat part of the direction moves it: at most 0.71 m/s from 10 m up, less as it nears.
    EXPECT_LT(10 - p.z, 2 * 0.71f);
    EXPECT_GT(10 - p.z, 2 * 0.6f);
    EXPECT_FLOAT_EQ(p.y, 10);
}

TEST_F(EnemyBehaviour, HopsOnOneLegAndCrawlsWithoutThePelvisStillHurting) {
    h[T::LLeg].DeadPart();
    EXPECT_FLOAT_EQ(h.anim->getFloat("MoveType"), 1);
    EXPECT_EQ(h.moving->MoveType, EnemyMovingAnimationController::CurentMoveType::Jump);
    h[T::Taze].DeadPart();
    EXPECT_TRUE(h.body->Alive) << "its forearms still drag it along";
    EXPECT_FLOAT_EQ(h.rig->pinWeight(), 0.5f);
    // The change from hop to crawl is blended: 0.3 s in, the value lies between 1 and 2, and by
    // 0.9 s it has arrived.
    run(0.3f);
    const float midway = h.anim->getFloat("MoveType");
    EXPECT_GT(midway, 1);
    EXPECT_LT(midway, 2);
    run(0.6f);
    EXPECT_FLOAT_EQ(h.anim->getFloat("MoveType"), 2);

    h.root->transform().setPosition({0, 0, 2.5f});
    arena->PlayerIsReached();
    // Long enough for one blow and too short for the 2 s delay to allow a second.
    run(1);
    EXPECT_FALSE(h.anim->getBool("Atack")) << "a crawler attacks without the animation";
    EXPECT_EQ(blows, 1);
}

}  // namespace
}  // namespace enemytest
