// The test levels as the game loads them: the level loader reads levels/LevelN.json through
// the catalogue (hand-made test levels under tests/fixtures/game_route), the first press
// starts the ride, and a stand-in for the syringe
// clears each stop (a throw for a throw objective, a hit relay's Test() for a target) until
// the win arena declares the win.
#include <gtest/gtest.h>
#include "platform/core/source_dir.h"

#include "game/route/MovingController.h"
#include "game/route/SaveMeDamage.h"
#include "game/route/ShootObjective.h"
#include "game/route/register_types.h"
#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/run/RunHooks.h"
#include "game/shooting/BulletDamageEvent.h"
#include "game/shooting/register_types.h"
#include "game/storage/GamePrefs.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_register.h"
#include "platform/route/route_types.h"
#include "tests/game_route/route_support.h"

namespace {

// The level files are turned into objects through the type registry, so these types have to be
// known before the first level is loaded.
void registerLevelTypes() {
    registerRouteGameTypes();
    registerShootingGameTypes();
    puff::registerRouteTypes();
    puff::registerPhysicsTypes();
    puff::registerRenderTypes();
    for (auto* t : {&LevelManager::staticType(), &GameManager::staticType(), &ClickInvoke::staticType()})
        puff::TypeRegistry::add(*t);
}

// Runs whole levels with the real loader and game manager. Just the pointer, the syringe and the
// advertisements are replaced.
class LevelPlay : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        registerLevelTypes();
        puff::data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/game_route");
        // Loading without a worker thread keeps the wait in start() a matter of frames, not of how
        // fast another thread happens to run.
        puff::data::Catalogue::setWorkerThread(false);
        // Runs when the scene is loaded, not here, so storedLevel is read then and start() has to
        // set it first.
        engine->setSceneLoader([this](puff::Scene& s, const std::string&, std::string&) {
            s.createObject("Analytics").add<ClickInvoke>();
            auto& loaderObj = s.createObject("LevelManager");
            // Kept inactive until the wanted level is set; activated earlier, the loader would
            // wake without it.
            loaderObj.setActive(false);
            auto& lm = loaderObj.add<LevelManager>();
            lm.InitNeededLevel = true;
            lm.neededLevel = storedLevel;
            loaderObj.setActive(true);
            s.createObject("GameManager").add<GameManager>();
            return true;
        });
        // Replaces the pointer for the game manager; tests press and release through the pressing
        // flag.
        GameManager::ReadPointer = [this] {
            StartPressInput in;
            in.primaryHeld = pressing;
            in.pointerY = 600;
            in.screenHeight = 1280;
            return in;
        };
    }
    void TearDown() override {
        // The reader is static and captures this fixture, so it must be cleared before the fixture
        // goes.
        GameManager::ReadPointer = nullptr;
        RouteTest::TearDown();
    }

    // Loads the level and presses once it is in place.
    void start(int level) {
        // Levels are stored counting from 0: level 1 is stored as 0, and winning it stores 1.
        storedLevel = level - 1;
        GamePrefs::SetCurrentLevel(storedLevel);
        ASSERT_TRUE(engine->loadScene(0));
        ASSERT_TRUE(runUntil([] { return MovingController::Instance.alive(); }, 60)) << "the level was not placed";
        frames(20);
        // The press is held for two frames and then released, so the manager sees it begin and
        // end.
        pressing = true;
        frames(2);
        pressing = false;
        // A failed assert in this helper leaves start() but not the test that called it.
        ASSERT_TRUE(MovingController::Instance->ActualArena);
    }
    // The syringe stand-in: a throw for a waiting throw objective, a hit for a target.
    void clearStop(MovingArena& arena) {
        // Walks a copy of the list, because clearing an objective may change the arena's own list
        // during the loop.
        for (auto& o : std::vector<puff::Ref<IObjective>>(arena.Objectives)) {
            if (!o || !o->IsAlive()) continue;
            if (auto* so = dynamic_cast<ShootObjective*>(o.get())) {
                // A throw objective that is not yet waiting for its throw is passed over;
                // finishing it early would skip a step of the stop.
                if (so->wasAdded()) so->Finished();
            } else if (auto* relay = o->object().getInChildren<BulletDamageEvent>()) {
                relay->Test();
            }
        }
    }
    // Rides the level, clearing each stop a second after the player got there.
    bool playToTheEnd(int frameLimit = 6000) {
        auto* gm = GameManager::Instance.get();
        int standing = 0;
        for (int i = 0; i < frameLimit && gm && !gm->WasSeted(); ++i) {
            auto* mover = MovingController::Instance.get();
            if (mover && mover->IsOnArena && mover->ActualArena) {
                // Comparing for equality clears a stop once per stay, on its sixtieth frame. The
                // count starts over as soon as the player rides on, so the next stop gets its own
                // second.
                if (++standing == 60) clearStop(*mover->ActualArena);
            } else {
                standing = 0;
            }
            frames(1);
        }
        return gm && gm->WasSeted();
    }

    int storedLevel = 0;
    bool pressing = false;
};

// The level is counted from 1, as in the file names; the stored number is one lower until the win.
struct LevelCase {
    int level;
    std::vector<std::string> reported;  // "PlatformStarted" identifiers in order
    int interstitials;
};

class LevelPlayTo : public LevelPlay, public ::testing::WithParamInterface<LevelCase> {};

// Plays a level from the first press to the win, then checks what it leaves behind: the stored
// level, the arena reached, the reported platforms and the advertisements.
TEST_P(LevelPlayTo, TheWin) {
    const LevelCase& c = GetParam();
    start(c.level);
    ASSERT_TRUE(playToTheEnd()) << "the run never ended";
    auto* gm = GameManager::Instance.get();
    EXPECT_FALSE(gm->IsPlaying);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), c.level) << "a win advances the stored level";
    auto* mover = MovingController::Instance.get();
    EXPECT_EQ(mover->ActualArena.get(), mover->Objectives.back().get()) << "the win came from the last arena";
    EXPECT_TRUE(mover->IsOnArena);
    EXPECT_EQ(ads.platformStarted, c.reported);
    int arenaAds = 0;
    for (auto& i : ads.interstitials) {
        EXPECT_EQ(i.placement, "FinishArena");
        // The advertisement must be asked for while game time stands still, and the check on the
        // time scale after the loop makes sure that it runs again.
        EXPECT_EQ(i.scaleAtCall, 0.0f);
        ++arenaAds;
    }
    EXPECT_EQ(arenaAds, c.interstitials);
    EXPECT_EQ(puff::Time::scale(), 1.0f);
    for (auto* s : scene().findAll<SaveMeDamage>()) EXPECT_TRUE(s->isAlive()) << "the hostage was spared";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayTo,
                         ::testing::Values(LevelCase{1, {"1", "2", "3"}, 1}, LevelCase{2, {"1", "2", "4"}, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Plays just far enough to meet the hostage and hits it through the same relay that a syringe
// would use. The run must end with one loss and without advancing the level.
TEST_F(LevelPlay, HittingTheHostageLosesTheRun) {
    start(1);
    auto* gm = GameManager::Instance.get();
    int losses = 0;
    gm->OnLose.add([&] { ++losses; });
    auto* mover = MovingController::Instance.get();
    clearStop(*mover->ActualArena);  // the throw that sets the player off
    // Arena index 1 is the second stop; the hit waits until the player stands there.
    ASSERT_TRUE(runUntil([&] { return mover->IsOnArena && mover->CurentArena == 1; }, 1000));
    auto hostages = scene().findAll<SaveMeDamage>();
    ASSERT_EQ(hostages.size(), 1u);
    auto* relay = hostages[0]->object().get<BulletDamageEvent>();
    ASSERT_NE(relay, nullptr) << "the hostage's collider carries a hit relay by now";
    relay->Test();
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(gm->IsPlaying);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 0) << "a loss keeps the level";
}

// Checks the fixture files apart from playing them, and prints each reported problem as its own
// failure so that one run shows them all.
TEST_F(LevelPlay, TheLevelFilesPassTheValidator) {
    for (const char* f : {"/levels/Level1.json", "/levels/Level2.json"}) {
        std::vector<std::string> problems;
        EXPECT_TRUE(puff::data::validateFile(puff::data::assetRoot() + f, problems)) << f;
        for (auto& p : problems) ADD_FAILURE() << p;
    }
}

}  // namespace
