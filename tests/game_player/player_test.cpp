// The player's health and death, the damage overlay, and the lose panel: a revive for a
// rewarded advertisement that finishes the arena, or an interstitial and the level again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/Enemy.h"
#include "game/player/DamageUI.h"
#include "game/player/LoseUI.h"
#include "game/player/Player.h"
#include "game/route/MovingController.h"
#include "game/run/GameManager.h"
#include "game/run/RunHooks.h"
#include "game/run/UIManager.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/image.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace {

using namespace puff;

// Plays a small run in a headless engine: the scene loader calls build, which wires up the canvas,
// the overlay, the player and a route of two arenas. Tests then call the player, route and lose
// panel directly, run some frames and read back flags, signals and the lines logged by StandInAds.
// The raw pointers belong to the scene built last, so a reload replaces what they point to. Frames
// pass at 60 a second, so 150 of them make 2.5 s.
class PlayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Salts, preferences and advertisements are in place before the scene loads, because the
        // objects that build creates may use them as they start.
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        StandInSettings settings;
        settings.keepLines = true;
        ads = std::make_unique<StandInAds>(settings);
        scoped = std::make_unique<ScopedAds>(*ads);
        engine = std::make_unique<Engine>(EngineConfig{.scenes = {"game"}, .seed = 1});
        adsPump = pumpEachFrame(*engine, *ads);
        // Runs for the load in SetUp and again for a restart, so loads is 1 when a test begins and
        // 2 once the level has been reloaded.
        engine->setSceneLoader([this](Scene& s, const std::string&, std::string&) {
            ++loads;
            build(s);
            return true;
        });
        // The hook is global and captures this fixture, which is why TearDown sets it back to
        // null.
        RunHooks::LevelIsComplited = [this] { ++powerUpsCleared; };
        ASSERT_TRUE(engine->loadScene(0));
        frames(2);
    }
    void TearDown() override {
        // The engine goes first, while the advertisements and preferences its objects work with
        // still exist. The scope goes before the ads object it refers to.
        engine.reset();
        RunHooks::LevelIsComplited = nullptr;
        scoped.reset();
        ads.reset();
        Prefs::close();
    }

    void build(Scene& s) {
        s.createObject("Analytics").add<ClickInvoke>();
        s.createObject("GameManager").add<GameManager>();
        SceneObject& canvas = s.createObject("Canvas");
        // The canvas stays off while its components are added and their references set, so they
        // first become active fully wired.
        canvas.setActive(false);
        mainUI = &s.createObject("MainUI", &canvas.transform());
        loseUI = &s.createObject("LoseUI", &canvas.transform());
        // The panel's own flag is off, so switching the canvas on later does not show it and the
        // tests can see a death open it.
        loseUI->setActive(false);
        auto& ui = canvas.add<UIManager>();
        ui.MainUI = mainUI;
        ui.LoseUI = loseUI;
        lose = &loseUI->add<LoseUI>();
        lose->ButtonRestart = &s.createObject("Restart", &loseUI->transform());
        lose->RewardedButton = &s.createObject("Revive", &loseUI->transform());

        SceneObject& overlay = s.createObject("DamageOverlay", &canvas.transform());
        auto& ctrl = overlay.add<AnimatorController>();
        ctrl.addParameter("hit", AnimParamType::Trigger);
        damage = &overlay.add<DamageUI>();
        damage->anim = &overlay.add<Animator>();
        // With a linear curve from 0 to 1, a speed of 2 makes the fade last half a second, or 30
        // frames.
        damage->DeadAnimSpeed = 2;
        damage->DeadAnimCurve = AnimCurve::linear(0, 0, 1, 1);
        damage->imgAnim = &s.createObject("Flash", &overlay.transform()).add<Image>();
        damage->DeadImg = &s.createObject("Skull", &overlay.transform()).add<Image>();
        damage->DeadImg->setEnabled(false);
        damage->DeadImg->setAlpha(0);
        canvas.setActive(true);

        SceneObject& rig = s.createObject("Player");
        rig.setActive(false);
        route = &rig.add<MovingController>();
        hero = &rig.add<Player>();
        for (int i = 0; i < 2; ++i) {
            SceneObject& a = s.createObject("Arena" + std::to_string(i));
            a.setActive(false);
            auto& arena = a.add<MovingArena>();
            // True for arena 0 and false for arena 1, so the interstitial expected after the first
            // arena can be told apart from the last one's.
            arena.EnableInterstitial = i == 0;
            objectives[i] = &s.createObject("Objective", &a.transform()).add<IObjective>();
            arena.Objectives.emplace_back(objectives[i]);
            a.setActive(true);
            arenas[i] = &arena;
            // The order of insertion is the order of the ride: index 0 is the first arena and
            // index 1 the last.
            route->Objectives.emplace_back(&arena);
        }
        rig.setActive(true);
    }

    void frames(int n) { engine->runFrames(n); }
    // Counts the logged lines that contain both fragments. A line adds one at most, however often
    // a fragment occurs in it.
    int count(const std::string& a, const std::string& b = "") const {
        int n = 0;
        for (auto& l : ads->lines()) n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        return n;
    }
    // Brings the player from full health to death: two blows of 100 use up 200, and the two frames
    // that follow give the lose panel time to open.
    void startAndDie() {
        route->SetStartGame();
        damage->Init();
        hero->Damaged(100);
        hero->Damaged(100);
        frames(2);
    }

    std::unique_ptr<StandInAds> ads;
    std::unique_ptr<ScopedAds> scoped;
    std::unique_ptr<Engine> engine;
    HookHandle adsPump;
    int loads = 0, powerUpsCleared = 0;
    SceneObject *mainUI = nullptr, *loseUI = nullptr;
    LoseUI* lose = nullptr;
    DamageUI* damage = nullptr;
    MovingController* route = nullptr;
    Player* hero = nullptr;
    MovingArena* arenas[2] = {};
    IObjective* objectives[2] = {};
};

// Health goes 200, 100, 0. The signals are recorded in one list, so their relative order is
// checked as well as their number.
TEST_F(PlayerRun, TwoBlowsOf100Against200FlashTwiceThenKill) {
    damage->Init();
    std::vector<std::string> heard;
    hero->WasHited.add([&] { heard.push_back("hit"); });
    hero->WasKilled.add([&] { heard.push_back("dead:" + std::to_string(hero->CurentHealth)); });
    hero->Damaged(100);
    EXPECT_FLOAT_EQ(hero->CurentHealth, 100);
    EXPECT_TRUE(damage->anim->getBool("hit")) << "the overlay flashes";
    // The trigger is cleared by hand so that finding it set again after the second blow proves
    // that this blow set it too.
    damage->anim->resetTrigger("hit");
    EXPECT_TRUE(GameManager::Instance->IsPlaying);
    hero->Damaged(100);
    EXPECT_TRUE(damage->anim->getBool("hit"));
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "hit", "dead:0.000000"})) << "the hit is heard before the death";
    EXPECT_FALSE(hero->IsAlive);
    EXPECT_FALSE(GameManager::Instance->IsPlaying);
    frames(2);
    EXPECT_TRUE(loseUI->activeSelf());
    EXPECT_TRUE(lose->RewardedButton->activeSelf());
    // The panel opens with the revive on offer and the restart button hidden; declining the revive
    // swaps the two.
    EXPECT_FALSE(lose->ButtonRestart->activeSelf());
}

TEST_F(PlayerRun, ABlowWhileDeadChangesNothing) {
    startAndDie();
    int hits = 0;
    // Subscribed after the death, so the two fatal blows are not counted and a single hit here
    // would mean a dead player still reacts.
    hero->WasHited.add([&] { ++hits; });
    hero->Damaged(100);
    // Calling Dead directly skips the damage path, so this checks that death itself cannot be
    // entered twice and logged as a second loss.
    hero->Dead();
    frames(2);
    EXPECT_EQ(hits, 0);
    EXPECT_FLOAT_EQ(hero->CurentHealth, 0);
    EXPECT_EQ(count("missionFailed"), 1) << "one loss per death";
}

TEST_F(PlayerRun, ReviveAtAnArenaWithEnemiesStandingFinishesItAndRidesOn) {
    // An enemy within reach of the player at the first arena keeps hitting until the revive.
    enemytest::Humanoid h = enemytest::makeHumanoid(engine->scene(), false, {0, 0, 2});
    h.enemy->AtackDelay = 1;
    arenas[0]->Objectives.emplace_back(h.enemy);
    frames(2);
    route->SetStartGame();
    damage->Init();
    // Lowered from the full 200 so that one blow is enough to kill within the 2.5 s below.
    hero->CurentHealth = 100;
    int finished = 0;
    arenas[0]->WasFinished.add([&] { ++finished; });
    engine->runFrames(150);  // 2.5 s: the first blow kills
    ASSERT_FALSE(hero->IsAlive);
    EXPECT_TRUE(damage->DeadImg->enabled());
    ASSERT_TRUE(loseUI->activeSelf());

    // The request goes through the whole advertisement path; the frames after it let the pump
    // deliver the result that revives the player.
    lose->ClickedAdd();
    frames(2);
    EXPECT_TRUE(hero->IsAlive);
    EXPECT_FLOAT_EQ(hero->CurentHealth, 100);
    EXPECT_TRUE(GameManager::Instance->IsPlaying);
    EXPECT_TRUE(mainUI->activeSelf());
    EXPECT_FALSE(loseUI->activeSelf());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(route->CurentArena, 1);
    EXPECT_FALSE(route->IsOnArena) << "the player rides on";
    EXPECT_FALSE(h.enemy->Alive);
    EXPECT_FALSE(damage->DeadImg->enabled()) << "the overlay clears";
    EXPECT_FLOAT_EQ(damage->DeadImg->alpha(), 0);
    EXPECT_EQ(count("rvClicked", "\"location\":\"Revive\""), 1);
    EXPECT_EQ(count("rewarded", "\"placement\":\"Revive\""), 1);
    EXPECT_EQ(count("rvWatched", "\"location\":\"Revive\""), 1);
    // The interstitial may still be pending or may already be logged, so the two numbers are
    // added.
    EXPECT_EQ(ads->pending() + count("interstitial", "FinishArena"), 1u) << "the arena's interstitial";

    // Five seconds, several times the enemy's attack delay of 1, leave ample time for a blow if
    // the enemy could still strike.
    engine->runFrames(300);
    EXPECT_FLOAT_EQ(hero->CurentHealth, 100) << "the enemies of the finished arena are harmless";
    EXPECT_TRUE(hero->IsAlive);
}

TEST_F(PlayerRun, ReviveAtTheLastArenaFinishesItButTheRideStays) {
    route->SetStartGame();
    // Finishing the first arena's one objective moves the route on to index 1.
    objectives[0]->ObjectiveFinish();
    frames(2);
    ASSERT_EQ(route->CurentArena, 1);
    // Arrival is reported by hand, which saves riding the path between the arenas.
    route->PointReached(arenas[1]);
    ASSERT_TRUE(route->IsOnArena);
    int finished = 0;
    arenas[1]->WasFinished.add([&] { ++finished; });
    hero->Damaged(500);
    frames(2);
    // Hands in the watched result directly, with no advertisement shown, so the checks below hold
    // without running another frame.
    lose->OnRewardedAdsResult(true);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(objectives[1]->Alive);
    EXPECT_TRUE(route->IsOnArena) << "there is nothing past the last arena";
    EXPECT_TRUE(hero->IsAlive);
}

// Two ways to go without a reward: None has nothing ready, which the click logs as adReady 0, and
// Fail ends without a watched advertisement. The rvWatched count at the end covers both clicks.
TEST_F(PlayerRun, AReviveWithoutAnAdvertisementOrUnwatchedLeavesThePlayerDead) {
    startAndDie();
    ads->setPolicy(AdsPolicy::None);
    lose->ClickedAdd();
    frames(3);
    EXPECT_FALSE(hero->IsAlive);
    EXPECT_TRUE(loseUI->activeSelf());
    EXPECT_EQ(count("rvClicked", "\"adReady\":0"), 1);
    ads->setPolicy(AdsPolicy::Fail);
    lose->ClickedAdd();
    frames(3);
    EXPECT_FALSE(hero->IsAlive);
    EXPECT_EQ(count("rvWatched"), 0);
}

TEST_F(PlayerRun, DecliningTheReviveShowsFinishLoseThenPlaysTheSameLevelAgain) {
    GamePrefs::SetCurrentLevel(4);
    startAndDie();
    lose->ClickedNoThanks();
    // The second press comes before any frame has run, while the first restart is still waiting
    // for its interstitial.
    lose->ClickedNoThanks();
    EXPECT_TRUE(lose->ButtonRestart->activeSelf());
    EXPECT_FALSE(lose->RewardedButton->activeSelf());
    EXPECT_EQ(loads, 1);
    // Taken just before the frame that restarts the level, so the check measures what the restart
    // alone adds.
    const int cleared = powerUpsCleared;
    frames(1);  // the interstitial closes, the power-up is cleared and the scene reloads
    EXPECT_EQ(count("interstitial", "FinishLose"), 1) << "one restart however often it is pressed";
    EXPECT_EQ(powerUpsCleared, cleared + 1);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 4);
}

TEST_F(PlayerRun, TheDeathPictureFadesInAndAReviveStopsTheFade) {
    startAndDie();
    EXPECT_FALSE(damage->anim->enabled());
    EXPECT_FALSE(damage->imgAnim->enabled());
    EXPECT_TRUE(damage->DeadImg->enabled());
    // 15 frames are 0.25 s, and at a speed of 2 that gives an alpha near 0.5. The wide bounds
    // leave room for a frame more or less.
    engine->runFrames(15);  // a quarter second at two per second: about half way
    const float half = damage->DeadImg->alpha();
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    hero->Revive();
    // Half a second is a whole fade, so a fade still running would have raised the alpha well
    // above 0 by now.
    engine->runFrames(30);
    EXPECT_FLOAT_EQ(damage->DeadImg->alpha(), 0) << "the fade of the last death writes no more";
    EXPECT_TRUE(damage->anim->enabled());
    hero->Dead();
    // 40 frames are about 0.67 s, longer than the 0.5 s fade, so the second death must reach full
    // alpha. This shows that a stopped fade can start again.
    engine->runFrames(40);
    EXPECT_FLOAT_EQ(damage->DeadImg->alpha(), 1);
}

}  // namespace
