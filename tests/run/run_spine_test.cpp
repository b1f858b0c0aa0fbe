// One run from load to result: the level loader, the run controller, the panels and what
// the analytics log says about it.
#include <gtest/gtest.h>
#include <unistd.h>
#include "platform/core/source_dir.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/run/RunHooks.h"
#include "game/run/UIManager.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

using namespace puff;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the start-press rule

struct PressCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    StartPressInput in;
    bool starts;
};

// The baseline that each case alters: a held press with no touches and nothing over the UI.
// Heights count from the bottom, so y = 600 on a screen of 1280 is 680 below the top and starts a
// run.
StartPressInput held(float y) {
    StartPressInput in;
    in.primaryHeld = true;
    in.pointerY = y;
    in.screenHeight = 1280;
    in.fingerOverUi = [](int id) { return id == 7; };  // finger 7 is on a button
    return in;
}

// Takes the input by value and hands back the changed copy, so it can wrap held() inside a table
// entry.
StartPressInput with(StartPressInput in, std::vector<StartPressInput::Touch> t) {
    in.touches = std::move(t);
    return in;
}

// Carries no state; it only ties the table of cases below to the single test body.
class StartPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(StartPress, DecidesWhetherThePressStartsTheRun) { EXPECT_EQ(StartPressRule(GetParam().in), GetParam().starts); }

using P = StartPressInput::Phase;
// The top band includes its edge: y = 980 is exactly 300 below the top and is refused, while y =
// 979 is accepted. Among touches, one that begins or ends on finger 7 refuses the press even when
// another finger is listed first, and a touch by finger 3 alone does not.
INSTANTIATE_TEST_SUITE_P(Rule, StartPress,
                         ::testing::Values(PressCase{"heldMidScreen", held(600), true},
                                           PressCase{"exactly300BelowTop", held(1280 - 300), false},
                                           PressCase{"301BelowTop", held(1280 - 301), true},
                                           PressCase{"notHeld",
                                                     [] {
                                                         auto i = held(600);
                                                         i.primaryHeld = false;
                                                         return i;
                                                     }(),
                                                     false},
                                           PressCase{"fingerBeganOverUi", with(held(600), {{7, P::Began}}), false},
                                           PressCase{"fingerStillOverUiLaterFrame",
                                                     [] {
                                                         auto i = held(600);
                                                         // No touch is listed here, so this flag alone has to
                                                         // refuse the press.
                                                         i.pointerOverUiObject = true;
                                                         return i;
                                                     }(),
                                                     false},
                                           PressCase{"fingerLiftedOverUi",
                                                     with(held(600), {{3, P::Moved}, {7, P::Ended}}), false},
                                           PressCase{"otherFingerBeganOffUi", with(held(600), {{3, P::Began}}), true},
                                           PressCase{"mouseOverUi",
                                                     [] {
                                                         auto i = held(600);
                                                         i.mouseOverUi = true;
                                                         return i;
                                                     }(),
                                                     false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- runs

class Run : public ::testing::Test {
protected:
    // Runs before each test, and one test also calls it by hand for every case, so it must be
    // repeatable within a process. The ads come before the engine because the pump installed on
    // the engine uses them.
    void SetUp() override {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        // The process id and the test name keep tests that run at the same time out of each
        // other's logs.
        dir = fs::temp_directory_path() / ("puff_run_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run under the same name may have left, since analytics() reads
        // the whole log and old lines would break the expected sequences.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ads = std::make_unique<StandInAds>(StandInSettings{}, dir);
        scoped = std::make_unique<ScopedAds>(*ads);
        data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/run");
        data::Catalogue::setWorkerThread(false);  // a load takes the same frames every run
        for (auto* t : {&LevelManager::staticType(), &GameManager::staticType(), &UIManager::staticType(),
                        &ClickInvoke::staticType()})
            TypeRegistry::add(*t);
        // The single entry is what loadScene(0) refers to. The fixed seed keeps random choices the
        // same from run to run.
        engine = std::make_unique<Engine>(EngineConfig{.scenes = {"game"}, .seed = 1});
        ads->setClock([] { return std::pair<long, double>{Time::frameCount(), Time::time()}; });
        adsPump = pumpEachFrame(*engine, *ads);
        // Ignores the scene name and the error text and builds the scene in code, so every load,
        // reloads included, goes through buildGameScene with the fixture's current settings.
        engine->setSceneLoader([this](Scene& s, const std::string&, std::string&) {
            buildGameScene(s);
            return true;
        });
        // The controller sees only the pressing flag through this hook. The height of 600 is below
        // the top band and no touches are given, so a true flag is a press that counts.
        GameManager::ReadPointer = [this] {
            StartPressInput in;
            in.primaryHeld = pressing;
            in.pointerY = 600;
            in.screenHeight = 1280;
            return in;
        };
        RunHooks::StartRoute = [this] { ++routeStarts; };
    }
    // The engine goes first, while the ads its pump uses still exist. The hooks are static and
    // some capture this fixture, so they are cleared before it dies, and ScopedAds goes before the
    // ads it refers to.
    void TearDown() override {
        engine.reset();
        RunHooks::StartRoute = nullptr;
        // A static switch, so a test that holds the splash would otherwise slow the next one down.
        LevelManager::HoldSplash = false;
        RunHooks::RateUsCheck = nullptr;
        GameManager::ReadPointer = nullptr;
        scoped.reset();
        ads.reset();
        Prefs::close();
        fs::remove_all(dir);
    }

    // Runs on every load, so a reload creates another LevelManager beside the one that survived
    // from the previous scene.
    void buildGameScene(Scene& s) {
        std::vector<SceneObject*> roots;
        s.createObject("Analytics").add<ClickInvoke>();
        // Authored values go in before the loader's creation step, as a scene file would.
        auto& loaderObj = s.createObject("LevelManager");
        // Inactive while the component is added and filled in; without this its creation step
        // would run before Splash and the level settings are set.
        loaderObj.setActive(false);
        auto& splash = s.createObject("Splash", &loaderObj.transform());
        splash.setActive(false);
        auto& lm = loaderObj.add<LevelManager>();
        lm.Splash = &splash;
        // The default needLevel of -1 leaves the stored level alone; 0 and above force that level.
        lm.InitNeededLevel = needLevel >= 0;
        lm.neededLevel = needLevel;
        // At 60 frames a second these are 90 and 30 frames, which the splash test's windows are
        // built on.
        lm.FirstSplashSeconds = 1.5f;
        lm.SplashSeconds = 0.5f;
        loaderObj.setActive(true);
        auto& canvas = s.createObject("Canvas");
        auto& start = s.createObject("StartUI", &canvas.transform());
        auto& main = s.createObject("MainUI", &canvas.transform());
        auto& win = s.createObject("WinUI", &canvas.transform());
        auto& lose = s.createObject("LoseUI", &canvas.transform());
        // StartUI alone stays up, so later checks on the other panels prove that the UI manager
        // raised them.
        for (auto* p : {&main, &win, &lose}) p->setActive(false);
        auto& ui = canvas.add<UIManager>();
        ui.StartUI = &start;
        ui.MainUI = &main;
        ui.WinUI = &win;
        ui.LoseUI = &lose;
        // Half a second is 30 frames: tests that expect the win panel run 40, and one checks at 20
        // that it is still hidden.
        ui.DelayToWin = 0.5f;
        auto& gm = s.createObject("GameManager").add<GameManager>();
        (void)gm;
        for (auto* o : s.roots()) roots.push_back(o);
        // Built in code, so components were created on add; the batch is already live.
        (void)roots;
    }

    // Reads the log afresh on each call, so it reflects the moment it is called. A missing file
    // gives an empty list, and a line that is not valid JSON throws and fails the test.
    std::vector<nlohmann::json> analytics() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Keeps four kinds in log order and drops the rest, so other analytics events don't disturb
    // the expected sequences.
    std::vector<std::string> progression() {
        std::vector<std::string> kinds;
        for (auto& j : analytics()) {
            std::string k = j["kind"];
            if (k == "levelUp" || k == "missionStarted" || k == "missionComplete" || k == "missionFailed")
                kinds.push_back(k);
        }
        return kinds;
    }
    void frames(int n) { engine->runFrames(n); }
    // Loads the scene, waits for the level and presses to start the run.
    void startRun() {
        // A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(engine->loadScene(0));
        // Enough for the level to load and for the 0.1 s after it during which a press does not
        // count yet.
        frames(20);
        pressing = true;
        frames(2);
        pressing = false;
    }
    // Reads the object's own flag and ignores its parents. A name that isn't in the scene also
    // gives false, so a false result alone does not prove that the panel exists.
    bool active(const char* panel) {
        for (auto& o : engine->scene().objects())
            if (o && o->name == panel) return o->activeSelf();
        return false;
    }

    fs::path dir;
    std::unique_ptr<StandInAds> ads;
    std::unique_ptr<ScopedAds> scoped;
    std::unique_ptr<Engine> engine;
    HookHandle adsPump;
    bool pressing = false;
    int routeStarts = 0;
    // Read while the scene is being built, so a test has to set it before its first load.
    int needLevel = -1;
};

TEST_F(Run, StartsOnlyAfterTheLevelIsPlacedAndThePressCounts) {
    ASSERT_TRUE(engine->loadScene(0));
    // The press stays down for the whole test: it must be ignored while the level loads, start the
    // run once it counts, and not start a second one.
    pressing = true;
    frames(1);
    EXPECT_EQ(routeStarts, 0) << "the level is still loading";
    frames(20);
    EXPECT_EQ(routeStarts, 1);
    EXPECT_TRUE(active("MainUI"));
    EXPECT_FALSE(active("StartUI"));
    EXPECT_FALSE(active("Splash"));
    frames(10);
    EXPECT_EQ(routeStarts, 1) << "one press starts one run";
}

// In a window the splash stays up long enough to read (1.5 s the first time, 0.5 s after a
// reload), a press cuts it short, and the level's loaded event waits for it; unheld (headless)
// it goes as soon as the level is in place.
TEST_F(Run, AHeldSplashStaysUpItsLeastTimeUnlessAPressSkipsIt) {
    struct Case {
        const char* name;
        bool hold;
        int pressAtFrame;  // -1: no press
        int downByFrame;   // the splash is still up one frame earlier
    };
    // The held case is 90 frames of splash plus one. The press at frame 30 ends it on the next
    // frame, well before its least time.
    const Case cases[] = {
        {"unheld", false, -1, 7},
        {"held", true, -1, 91},
        {"held, skipped by a press", true, 30, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh engine, log and preferences. The fixture's own SetUp and
        // TearDown pair with the first and last of these calls.
        TearDown();
        SetUp();
        // Has to follow SetUp, because TearDown has just switched the flag off.
        LevelManager::HoldSplash = c.hold;
        // SetUp does not reset this counter, so starts from the previous case would add up.
        routeStarts = 0;
        // Local to the loop body, so it is destroyed before the next TearDown takes away the
        // engine it was given.
        Input input(*engine, 720, 1280);
        ASSERT_TRUE(engine->loadScene(0));
        int down = -1;
        // Stops at the first frame with the splash down. If that never happens within 120 frames,
        // down stays -1 and the lower bound below fails.
        for (int f = 1; f <= 120 && down < 0; ++f) {
            if (f == c.pressAtFrame) input.mouseButtonDown(0, {360, 640});
            if (f == c.pressAtFrame + 1) input.mouseButtonUp(0, {360, 640});
            frames(1);
            if (!active("Splash")) down = f;
        }
        EXPECT_GE(down, c.downByFrame - 1);
        EXPECT_LE(down, c.downByFrame + 1);
        // The start press only counts once the level's loaded event came with the splash's end.
        pressing = true;
        frames(2);
        pressing = false;
        EXPECT_EQ(routeStarts, 1);
    }
    // A reload after a loss: the splash goes up before it and stays its shorter time.
    LevelManager::HoldSplash = true;
    // The loader from the last case is still alive and takes this call before the reload, so the
    // shorter 0.5 s applies: about 30 frames.
    LevelManager::Instance->EnableSplashEarlier();
    ASSERT_TRUE(engine->loadScene(0));
    int down = -1;
    for (int f = 1; f <= 120 && down < 0; ++f) {
        frames(1);
        if (!active("Splash")) down = f;
    }
    EXPECT_GE(down, 29);
    EXPECT_LE(down, 32);
}

TEST_F(Run, WinIsDeclaredOnceAndTheAnalyticsTellTheStory) {
    startRun();
    GameManager::Instance->Win();
    // The repeated call must not advance the level again: it goes from 0 to 1, not 2, and the log
    // holds a single missionComplete.
    GameManager::Instance->Win();
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 1);
    EXPECT_FALSE(active("WinUI")) << "the win panel waits DelayToWin";
    frames(40);
    EXPECT_TRUE(active("WinUI"));
    EXPECT_EQ(progression(), (std::vector<std::string>{"levelUp", "missionStarted", "levelUp", "missionComplete"}));
    auto lines = analytics();
    auto complete = lines.back();
    EXPECT_EQ(complete["params"]["missionID"], 1);
    EXPECT_EQ(complete["params"]["missionStartedType"], "new");
}

TEST_F(Run, LoseThenWinChangesNothingButARevivedRunCanWin) {
    startRun();
    GameManager::Instance->Lose();
    // The run is already lost, so this win must leave the level at 0 and the lose panel up. After
    // Revived the same call counts.
    GameManager::Instance->Win();
    frames(40);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 0);
    EXPECT_FALSE(active("WinUI"));
    EXPECT_TRUE(active("LoseUI"));
    GameManager::Instance->Revived();
    EXPECT_TRUE(active("MainUI"));
    GameManager::Instance->Win();
    frames(40);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 1);
    EXPECT_EQ(progression(), (std::vector<std::string>{"levelUp", "missionStarted", "missionFailed", "missionStarted",
                                                       "levelUp", "missionComplete"}));
    auto lines = analytics();
    // The log ends with missionStarted, levelUp, missionComplete, so the third entry from the end
    // is the start that followed the revive.
    EXPECT_EQ(lines[lines.size() - 3]["params"]["missionStartedType"], "retry");
}

TEST_F(Run, RateUsPromptHoldsTheWinPanelUntilItCloses) {
    std::function<void()> closePrompt;
    // Returning true tells the controller that a prompt is open. Its continuation is kept so that
    // the test decides when the prompt closes.
    RunHooks::RateUsCheck = [&](std::function<void()> then) {
        closePrompt = std::move(then);
        return true;
    };
    startRun();
    GameManager::Instance->Win();
    // A full second, twice DelayToWin, so only the open prompt can be holding the panel back.
    frames(60);
    EXPECT_FALSE(active("WinUI"));
    // Calling an empty std::function would throw, so the test stops here if the hook was never
    // asked.
    ASSERT_TRUE(closePrompt);
    closePrompt();
    frames(20);
    EXPECT_FALSE(active("WinUI")) << "DelayToWin counts from the prompt closing";
    frames(20);
    EXPECT_TRUE(active("WinUI"));
}

TEST_F(Run, ReplayingALevelReusesTheTemplateAndOldListenersStayQuiet) {
    startRun();
    // Held to compare with later: a lost level is played again, so the reload should end with this
    // same template.
    TemplateRef first = LevelManager::Instance->curentObj;
    ASSERT_TRUE(first);
    int oldSceneCalls = 0;
    // Belongs to the scene about to be left. The loader survives the reload, so it has to drop
    // this listener or it would call into objects that are gone.
    LevelManager::Instance->OnLoaded.add([&] { ++oldSceneCalls; });
    GameManager::Instance->Lose();
    engine->requestLoadScene(0);
    frames(1);
    EXPECT_EQ(LevelManager::Instance->curentObj, first);
    frames(5);  // 0.083 s: not yet
    EXPECT_EQ(routeStarts, 1);
    pressing = true;
    frames(2);  // past 0.1 s
    // The count covers the whole test: one start from startRun and one after the reload.
    EXPECT_EQ(routeStarts, 2);
    EXPECT_EQ(oldSceneCalls, 0);
    // The reload built a second loader, so one of the two must have removed itself. Objects still
    // being destroyed are left out of the count.
    int loaders = 0;
    for (auto& o : engine->scene().objects())
        if (o && o->get<LevelManager>() && !o->destroying()) ++loaders;
    EXPECT_EQ(loaders, 1) << "the surviving loader stays alone";
}

TEST_F(Run, AWinLoadsTheNextTemplateAndReleasesThePreviousAfterPlacing) {
    startRun();
    TemplateRef first = LevelManager::Instance->curentObj;
    GameManager::Instance->Win();
    engine->requestLoadScene(0);
    frames(1);
    EXPECT_EQ(LevelManager::Instance->curentObj, first) << "still held while the next one loads";
    frames(20);
    ASSERT_NE(LevelManager::Instance->curentObj, first);
    // The win stored level 1, and template numbers count from 1, so the next level is Level2.
    EXPECT_EQ(LevelManager::Instance->curentObj->root().name, "Level2");
}

TEST_F(Run, AMissingLevelLeavesTheSplashUpAndNamesTheTemplate) {
    GamePrefs::SetCurrentLevel(5);  // Level6 is not in the fixtures
    // Has to exist before the load so that the error is captured.
    log::Capture cap;
    ASSERT_TRUE(engine->loadScene(0));
    // Held for all 30 frames, so no start can be put down to a missing press.
    pressing = true;
    frames(30);
    EXPECT_EQ(routeStarts, 0);
    EXPECT_TRUE(active("Splash"));
    EXPECT_TRUE(cap.contains("Level6", log::Level::Error));
}

TEST_F(Run, InitNeededLevelForcesTheStoredLevelOnEveryLoad) {
    needLevel = 2;
    startRun();
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 2);
    EXPECT_EQ(LevelManager::Instance->curentObj->root().name, "Level3");
    // The win alone would move the stored level on from 2; the forced level puts it back when the
    // scene loads again.
    GameManager::Instance->Win();
    engine->requestLoadScene(0);
    frames(20);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 2) << "the same level again after a win";
}

TEST(LevelNumbers, WrapAroundTheCount) {
    // Stored levels count from 0 and templates from 1, so 29 gives 30 and 30 wraps to 1. A level
    // of -4 counts back from the end: 26 after wrapping, plus 1 is 27.
    EXPECT_EQ(LevelManager::TemplateNumber(0, 30), 1);
    EXPECT_EQ(LevelManager::TemplateNumber(29, 30), 30);
    EXPECT_EQ(LevelManager::TemplateNumber(30, 30), 1);
    EXPECT_EQ(LevelManager::TemplateNumber(-4, 30), 27) << "a negative level still names a real template";
    EXPECT_EQ(LevelManager::TemplateNumber(3, 0), 4) << "a count below 1 falls back to 30";
}

}  // namespace
