// The game scene as the executable plays it: assets/scenes/Game.json through the real loader
// with every type the app registers, its panels wired into the UI manager, and headless runs
// driven by taps at the screen places of the scene's own buttons, as a finger would.
#include <gtest/gtest.h>
#include <unistd.h>
#include "platform/core/source_dir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_systems.h"
#include "app/setup.h"
#include "game/enemies/FeedbackText.h"
#include "game/player/DamageUI.h"
#include "game/player/LoseUI.h"
#include "game/player/Player.h"
#include "game/rewards/InGameMoneyHelper.h"
#include "game/rewards/LiderboardManager.h"
#include "game/rewards/MoneyEarnedAndKills.h"
#include "game/rewards/OfflineOnlineButtonClicked.h"
#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/run/LevelText.h"
#include "game/run/RestartButton.h"
#include "game/run/UIManager.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "game/ui/SettingButton.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/state_hash.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace puff;
namespace fs = std::filesystem;

namespace {

// Screen pixels with y counted from the bottom, so 300 below the top is y = 980.
constexpr float kScreenW = 720, kScreenH = 1280;
// Presses in this band at the top of the screen never start a run.
constexpr float kTopBand = 300;

class GameScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // Next to the checkout's assets/, as the built executable finds them.
        ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/puffshot", error)) << error;
    }

    void SetUp() override {
        log::setLevel(log::Level::Error);
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        // One directory per process and test, so parallel runs don't share ad logs.
        dir = fs::temp_directory_path() / ("puff_scene_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        StandInSettings adsSettings;
        // The revive test searches these lines for the rewarded advertisement, so they have to be
        // kept in memory.
        adsSettings.keepLines = true;
        ads = std::make_unique<StandInAds>(adsSettings, dir);
        scoped = std::make_unique<ScopedAds>(*ads);
        data::Catalogue::setWorkerThread(false);  // a level load takes the same frames every run
        engine = std::make_unique<Engine>(EngineConfig{.scenes = {"scenes/Game"}, .seed = 1});
        // Built on the engine before the first scene load, and taken down before the engine in
        // TearDown.
        systems =
            std::make_unique<puffapp::GameSystems>(*engine, static_cast<int>(kScreenW), static_cast<int>(kScreenH));
        engine->setSceneLoader(data::loadSceneFile);
        ads->setClock([] { return std::pair<long, double>{Time::frameCount(), Time::time()}; });
        adsPump = pumpEachFrame(*engine, *ads);
    }

    // Takes things down in reverse order of use: the systems refer to the engine, the engine's
    // pump to the ads, and ScopedAds to the ads object.
    void TearDown() override {
        systems.reset();
        engine.reset();
        scoped.reset();
        ads.reset();
        Prefs::close();
        fs::remove_all(dir);
    }

    void load() {
        std::string error;
        ASSERT_TRUE(engine->loadScene(0, &error)) << error;
    }
    void frames(int n) { engine->runFrames(n); }

    // Runs until the splash has come up for a level load and gone down again: the level is
    // placed and the run waits for a press.
    void waitForLevel() {
        // Remembers that the splash has been seen up. Without it, a call made just after a tap on
        // continue would find the old scene's splash down and return before the reload had begun.
        bool up = false;
        // At 60 frames a second this allows five seconds before the wait counts as failed.
        for (int i = 0; i < 300; ++i) {
            // Looked up again on each pass, because a reload can happen while waiting and the
            // loader may not exist yet.
            SceneObject* splash = LevelManager::Instance ? LevelManager::Instance->Splash.get() : nullptr;
            if (splash && splash->activeSelf()) up = true;
            if (up && splash && !splash->activeSelf()) return;
            frames(1);
        }
        // Ends only this helper; the calling test goes on and checks a scene without a level.
        FAIL() << "the level never finished loading (the splash stayed up)";
    }

    // Searches the whole scene, inactive objects included. Objects being destroyed are skipped, so
    // a panel that has just been closed already counts as gone.
    SceneObject* find(const std::string& name) const {
        for (auto& o : engine->scene().objects())
            if (o && !o->destroying() && o->name == name) return o.get();
        return nullptr;
    }
    // The named object under `root` (a path of names: "Card/Ribbon").
    static SceneObject* child(SceneObject* root, const std::string& path) {
        // A null root, or a name not found on the way, ends the walk with null, which callers have
        // to check.
        SceneObject* at = root;
        std::size_t from = 0;
        while (at && from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            // For "Card/Ribbon" the first pass cuts out "Card" and moves from to 5; the second
            // finds no further slash, takes "Ribbon" and stops.
            const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            // The loop below does not stop at a match, so among siblings with the same name the
            // last one wins.
            SceneObject* next = nullptr;
            for (Transform* c : at->transform().children())
                if (c->object().name == name) next = &c->object();
            at = next;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return at;
    }

    static Vec2 centreOf(SceneObject* o) {
        // ASSERT works only in functions that return void, so this records the failure and goes
        // on. The tap then lands at (0, 0), and later checks may fail as a result.
        EXPECT_TRUE(o);
        if (!o) return {0, 0};
        auto* rt = o->get<RectTransform>();
        EXPECT_TRUE(rt) << o->name << " is no UI element";
        return rt ? rt->screenRect().center() : Vec2(0);
    }
    // A finger tap: down in one frame, up in the next, as the window delivers one.
    void tap(Vec2 at) {
        Input::instance()->scriptTouch(0, TouchPhase::Began, at);
        frames(1);
        Input::instance()->scriptTouch(0, TouchPhase::Ended, at);
        // Leaves two frames after the lift for the click to take effect before the test looks at
        // the result.
        frames(2);
    }
    void tap(SceneObject* o) { tap(centreOf(o)); }
    // A press in the middle of the screen, `belowTop` pixels below its top edge, held `n` frames.
    void hold(float belowTop, int n) {
        // Turns the distance from the top into a height from the bottom: 301 becomes y = 979.
        const Vec2 at{kScreenW / 2, kScreenH - belowTop};
        Input::instance()->scriptTouch(0, TouchPhase::Began, at);
        frames(n);
        Input::instance()->scriptTouch(0, TouchPhase::Ended, at);
        frames(2);
    }

    // Takes the panel as a pointer to member, so the slot is read from the UI manager of the
    // current scene, also after a reload. A missing manager or an unwired slot counts as not
    // shown, and so does a panel under an inactive parent.
    bool panelShown(Ref<SceneObject> UIManager::*panel) const {
        return UIManager::Instance && (UIManager::Instance.get()->*panel) &&
               (UIManager::Instance.get()->*panel)->activeInHierarchy();
    }
    // Reports a missing object or a missing text component as a failure and returns an empty
    // string, so the comparison in the caller fails too instead of crashing.
    static std::string textOf(SceneObject* o) {
        EXPECT_TRUE(o);
        Text* t = o ? o->get<Text>() : nullptr;
        EXPECT_TRUE(t) << (o ? o->name : "?") << " has no text";
        return t ? t->text() : "";
    }

    void startRun() {
        load();
        waitForLevel();
        // The middle of the screen is 640 below the top, well clear of the band that refuses
        // presses.
        hold(kScreenH / 2, 3);
        ASSERT_TRUE(panelShown(&UIManager::MainUI)) << "a press mid-screen starts the run";
    }

    fs::path dir;
    std::unique_ptr<StandInAds> ads;
    std::unique_ptr<ScopedAds> scoped;
    std::unique_ptr<Engine> engine;
    HookHandle adsPump;
    std::unique_ptr<puffapp::GameSystems> systems;
};

// ---------------------------------------------------------------- the files and their wiring

TEST(GameSceneFiles, TheSceneAndTheSettingsPanelsPassTheValidator) {
    // This test doesn't use the fixture, so it has to set up the data itself before it can name
    // files by the asset root.
    std::string error;
    ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/puffshot", error)) << error;
    for (const char* file :
         {"scenes/Game.json", "templates/ui/SettingsPanel.json", "templates/ui/SettingsPanelPrivacy.json"}) {
        std::vector<std::string> problems;
        EXPECT_TRUE(data::validateFile(data::assetRoot() + "/" + file, problems)) << file;
        // Adds one failure per problem, so a single run lists everything wrong in all three files.
        for (const auto& p : problems) ADD_FAILURE() << p;
    }
}

TEST_F(GameScene, EveryPanelIsOnTheCanvasAndWiredIntoTheUiManager) {
    load();
    ASSERT_TRUE(UIManager::Instance);
    UIManager& ui = *UIManager::Instance;
    SceneObject* canvas = &ui.object();
    ASSERT_TRUE(canvas->get<Canvas>());
    const Vec2 reference = canvas->get<Canvas>()->referenceResolution;
    EXPECT_EQ(reference, Vec2(1080, 1920));

    // Pairs each name with the manager's slot, so a panel wired into the wrong slot fails on its
    // name.
    struct Panel {
        const char* name;
        Ref<SceneObject> UIManager::*slot;
        bool shownAtStart;
    };
    for (const Panel& p : {Panel{"StartUI", &UIManager::StartUI, true}, Panel{"MainUI", &UIManager::MainUI, false},
                           Panel{"WinUI", &UIManager::WinUI, false}, Panel{"LoseUI", &UIManager::LoseUI, false}}) {
        // Reads the slot of this manager that the table entry points to; an unwired slot gives
        // null and stops the test before it is used.
        SceneObject* panel = (ui.*p.slot).get();
        ASSERT_TRUE(panel) << p.name << " is not wired";
        EXPECT_EQ(panel->name, p.name);
        EXPECT_EQ(panel->transform().parent(), &canvas->transform()) << p.name << " sits on the canvas";
        EXPECT_EQ(panel->activeSelf(), p.shownAtStart) << p.name;
    }
    EXPECT_GT(ui.DelayToWin, 0);
    EXPECT_GT(ui.DelayToLose, 0);
    EXPECT_TRUE(GameManager::Instance);
    EXPECT_TRUE(ClickInvoke::Instance);
    EXPECT_FALSE(engine->scene().findAll<InGameMoneyHelper>().empty()) << "the run counters reset with every scene";

    // Start panel: the level banner and the settings button with both panel variants.
    SceneObject* start = ui.StartUI.get();
    EXPECT_TRUE(start->getInChildren<LevelText>());
    auto* settings = start->getInChildren<SettingButton>();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->Panel && !settings->Panel->empty());
    EXPECT_TRUE(settings->PrivacyPanel && !settings->PrivacyPanel->empty());

    // In-game panel: level and the run's kills and coins.
    SceneObject* main = ui.MainUI.get();
    // MainUI is inactive at this point, so the search passes true; the start panel above is active
    // and does without.
    EXPECT_TRUE(main->getInChildren<LevelText>(true));
    auto* counters = main->getInChildren<MoneyEarnedAndKills>(true);
    ASSERT_TRUE(counters);
    EXPECT_TRUE(counters->EarnedKillsT && counters->EarnedMoneyT);

    // Overlays that must hear the level load: active from the start, on the canvas.
    auto* damage = canvas->getInChildren<DamageUI>();
    ASSERT_TRUE(damage) << "the damage overlay is live from the start";
    EXPECT_TRUE(damage->anim && damage->DeadImg && damage->imgAnim);
    EXPECT_FALSE(damage->DeadImg->enabled()) << "the death picture is hidden until the player dies";
    ASSERT_TRUE(FeedbackText::Instance);
    EXPECT_TRUE(FeedbackText::Instance->anim);

    // Win panel: the completed banner, the run's coins and a continue button that leaves
    // through the results leaderboard's continue (the splash, an interstitial, the next level).
    SceneObject* win = ui.WinUI.get();
    auto* banner = win->getInChildren<NewLevelText>(true);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->texts);
    auto* earned = win->getInChildren<MoneyEarnedAndKills>(true);
    ASSERT_TRUE(earned);
    EXPECT_TRUE(earned->EarnedMoneyT);
    auto* board = win->getInChildren<LiderboardManager>(true);
    SceneObject* cont = child(win, "Card/ContinueButton");
    ASSERT_TRUE(board && cont && cont->get<puff::Button>());
    const auto& calls = cont->get<puff::Button>()->onClick.persistent;
    // Stops the test before calls[0] is read from an empty list. More than one call would also be
    // wrong, since each could leave the scene.
    ASSERT_EQ(calls.size(), 1u);
    // The target is held as a plain Object, so the component is converted to that base to compare
    // the same pointer type.
    EXPECT_EQ(calls[0].target.get(), static_cast<puff::Object*>(board));
    // The method is stored by name in the scene file, so renaming it in the code would break the
    // button without a compile error.
    EXPECT_EQ(calls[0].call, "ClickedRestart");
    EXPECT_FALSE(cont->get<RestartButton>()) << "one way on: two would ask for two interstitials";

    // Lose panel: the revive offer with its two looks and the restart button.
    auto* lose = ui.LoseUI->get<LoseUI>();
    ASSERT_TRUE(lose);
    ASSERT_TRUE(lose->RewardedButton && lose->ButtonRestart);
    auto* offer = lose->RewardedButton->get<OfflineOnlineButtonClicked>();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->NormalAds && offer->NoInternetAds);

    // The splash is a screen of its own: it travels with the surviving level loader.
    ASSERT_TRUE(LevelManager::Instance && LevelManager::Instance->Splash);
    auto* splashCanvas = LevelManager::Instance->Splash->get<Canvas>();
    ASSERT_TRUE(splashCanvas);
    EXPECT_GT(splashCanvas->sortOrder, canvas->get<Canvas>()->sortOrder) << "the splash covers every panel";
    EXPECT_TRUE(LevelManager::Instance->Splash->activeSelf()) << "up while the first level loads";
}

// ---------------------------------------------------------------- the start panel

// The scene is built once and instantiated again at every level: what a reload places must be
// what a build from the file places, after a level has been played on the copies too.
TEST_F(GameScene, AReloadFromTheKeptSceneEqualsAFreshBuild) {
    // Forces the first load to build from the file, so nothing kept from an earlier test takes
    // part in the comparison.
    data::clearTemplateCache();
    load();
    std::vector<std::uint64_t> kept;
    // Two rounds: each plays 120 frames of the scene in place and then reloads. The second round
    // shows that playing a copy did not change what is kept.
    for (int i = 0; i < 2; ++i) {
        waitForLevel();
        frames(120);
        load();
        // Hashed straight after loading and before any frame runs, so the value covers only what
        // the load placed.
        kept.push_back(stateHash(engine->scene()));
    }
    // Emptied again so that the next load is a true build from the file, to compare both reloads
    // with.
    data::clearTemplateCache();
    load();
    const std::uint64_t fresh = stateHash(engine->scene());
    EXPECT_EQ(kept[0], fresh);
    EXPECT_EQ(kept[1], fresh);
}

TEST_F(GameScene, BelowTheTopBandTheStartPanelCatchesNoPress) {
    load();
    waitForLevel();
    // If the panel were hidden, the scan below would find nothing and prove nothing. It probes
    // every 30 pixels from y = 10 to 970, just under the band's edge at 980, so a target smaller
    // than that step could slip between the probes.
    ASSERT_TRUE(panelShown(&UIManager::StartUI));
    // Anything that catches the pointer down there would swallow the start press.
    for (float y = 10; y < kScreenH - kTopBand; y += 30)
        for (float x = 10; x < kScreenW; x += 30)
            if (SceneObject* hit = UiSystem::instance()->topmostAt({x, y}))
                ADD_FAILURE() << hit->name << " catches a press at " << x << ", " << y;
    // And the banner shows the level to be played, counted from 1.
    EXPECT_EQ(textOf(child(UIManager::Instance->StartUI.get(), "LevelBanner/Face/Number")), "1");
}

TEST_F(GameScene, OnlyAPressBelowTheTopBandStartsTheRun) {
    load();
    waitForLevel();
    // Held for 5 frames, longer than the 3 that are enough one pixel lower, so the position is
    // what refuses it.
    hold(kTopBand, 5);
    EXPECT_TRUE(panelShown(&UIManager::StartUI)) << "exactly 300 pixels below the top does not start";
    hold(kTopBand + 1, 3);
    EXPECT_FALSE(panelShown(&UIManager::StartUI));
    EXPECT_TRUE(panelShown(&UIManager::MainUI));
    EXPECT_TRUE(GameManager::Instance->IsPlaying);
    // The in-game panel leaves the whole screen to aiming.
    for (float y = 10; y < kScreenH; y += 30)
        for (float x = 10; x < kScreenW; x += 30)
            if (SceneObject* hit = UiSystem::instance()->topmostAt({x, y}))
                ADD_FAILURE() << hit->name << " blocks aiming at " << x << ", " << y;
}

TEST_F(GameScene, TheSettingsPanelOpensOverTheStartPanelHoldsTheStartAndCloses) {
    load();
    waitForLevel();
    tap(child(UIManager::Instance->StartUI.get(), "SettingsButton"));
    // Searched in the whole scene, so the test doesn't depend on where the button puts the panel.
    SceneObject* panel = find("SettingsPanel");
    ASSERT_TRUE(panel) << "the settings button opens the panel";
    EXPECT_TRUE(panelShown(&UIManager::StartUI)) << "a tap on the settings button is no start press";

    // This is 1080 below the top, or y = 200: outside the top band, so only the open panel can be
    // stopping the start.
    hold(kScreenH - 200, 3);
    EXPECT_TRUE(panelShown(&UIManager::StartUI)) << "a press beside the open panel's card does not start the run";

    // Read before the tap, so the test checks for a change and doesn't rely on the default
    // setting.
    const bool sound = GamePrefs::GetSound();
    SceneObject* soundSwitch = child(panel, "Card/SoundRow/SoundSwitch");
    tap(soundSwitch);
    EXPECT_EQ(GamePrefs::GetSound(), !sound);
    EXPECT_EQ(child(soundSwitch, "On")->activeSelf(), !sound) << "the switch shows the stored setting";

    tap(child(panel, "Card/CloseButton"));
    EXPECT_FALSE(find("SettingsPanel")) << "the close button removes the panel";
    hold(kScreenH / 2, 3);
    EXPECT_TRUE(panelShown(&UIManager::MainUI)) << "with the panel gone a press starts the run";
}

// ---------------------------------------------------------------- feedback during the fight

TEST_F(GameScene, PraiseTextsPopOnTheirTriggersAndGoAgain) {
    startRun();
    SceneObject* feedback = &FeedbackText::Instance->object();
    SceneObject* head = child(feedback, "HeadText");
    SceneObject* boom = child(feedback, "BoomText");
    ASSERT_TRUE(head && boom);
    EXPECT_FALSE(head->activeSelf());
    EXPECT_FALSE(boom->activeSelf());
    FeedbackText::Instance->PlayHead();
    // A tenth of a second, enough for the trigger to show the text but not for it to finish.
    frames(6);
    EXPECT_TRUE(head->activeSelf()) << "a head hit pops its text";
    EXPECT_FALSE(boom->activeSelf());
    // By now 76 frames have passed since the trigger, and the text must have gone by itself.
    frames(70);
    EXPECT_FALSE(head->activeSelf()) << "and the text goes again";
    FeedbackText::Instance->PlayBabum();
    frames(6);
    EXPECT_TRUE(boom->activeSelf());
    EXPECT_FALSE(head->activeSelf());
}

TEST_F(GameScene, APraiseTextIsNotRestartedByHitsWhileItShows) {
    startRun();
    SceneObject* head = child(&FeedbackText::Instance->object(), "HeadText");
    ASSERT_TRUE(head);
    FeedbackText::Instance->PlayHead();
    // Still visible after 30 frames, so the next two calls arrive in the middle of a showing.
    frames(30);
    ASSERT_TRUE(head->activeSelf());
    FeedbackText::Instance->PlayHead();  // a second head hit half way through
    FeedbackText::Instance->PlayBabum();
    // Ends 70 frames after the first hit but only 40 after the second, so the text goes on the
    // first hit's schedule.
    frames(40);
    EXPECT_FALSE(head->activeSelf()) << "the text goes when its first showing ends";
    EXPECT_FALSE(child(&FeedbackText::Instance->object(), "BoomText")->activeSelf())
        << "nor does another text queue behind it";
    FeedbackText::Instance->PlayHead();
    frames(6);
    EXPECT_TRUE(head->activeSelf()) << "once gone, the next head hit shows it again";
}

TEST_F(GameScene, TheDamageOverlayFlashesOnABlowAndFadesInTheDeathPicture) {
    startRun();
    // The player comes with the level and not with the scene file, so it exists only once a level
    // has been placed.
    ASSERT_TRUE(Player::Instance) << "the first level places the player";
    auto* overlay = UIManager::Instance->object().getInChildren<DamageUI>();
    ASSERT_TRUE(overlay);
    frames(20);  // the overlay listens to the player 0.2 s after the level is placed
    // The flash has to be off first, or the check after the blow would pass without one.
    EXPECT_FALSE(overlay->imgAnim->enabled());
    Player::Instance->Damaged(10);
    frames(3);
    EXPECT_TRUE(overlay->imgAnim->enabled()) << "a blow flashes the screen";
    frames(40);
    EXPECT_FALSE(overlay->imgAnim->enabled()) << "the flash is short";

    Player::Instance->Damaged(1000);
    // The fade gets one and a half seconds, and the check asks only for a partly visible picture,
    // so it doesn't depend on the exact length of the fade.
    frames(90);
    EXPECT_TRUE(overlay->DeadImg->enabled());
    EXPECT_GT(overlay->DeadImg->alpha(), 0.3f) << "the death picture has faded in";
}

// ---------------------------------------------------------------- results

TEST_F(GameScene, TheWinPanelShowsTheLevelAndTheCoinsAndContinuesToTheNextLevel) {
    startRun();
    InGameMoneyHelper::EnemyWasKilled(15);
    InGameMoneyHelper::EnemyWasKilled(20);
    // Gives the counters time to refresh. Two kills worth 15 and 20 read as X2 and +35.
    frames(15);
    SceneObject* main = UIManager::Instance->MainUI.get();
    EXPECT_EQ(textOf(child(main, "RunCounters/Kills/Value")), "X2") << "the in-game counters follow the run";
    EXPECT_EQ(textOf(child(main, "RunCounters/Coins/Value")), "+35");

    GameManager::Instance->Win();
    // 1.25 seconds, which has to outlast the delay before the win panel set in the scene file.
    frames(75);
    ASSERT_TRUE(panelShown(&UIManager::WinUI));
    EXPECT_FALSE(panelShown(&UIManager::MainUI));
    SceneObject* win = UIManager::Instance->WinUI.get();
    EXPECT_EQ(textOf(child(win, "Card/Ribbon/Face/Title")), "LEVEL 1 COMPLETED");
    EXPECT_EQ(textOf(child(win, "Card/Earned/Value")), "+35");
    EXPECT_FALSE(child(win, "Card/ContinueButton")->activeSelf()) << "no leaving before the coins are paid";

    // Taken after the win and before declining, so the difference is the payout alone; paying
    // twice would show as 70.
    const int before = GamePrefs::GetCoins();
    tap(child(win, "Card/Choices/NoThanks"));
    // Leaves time for the coins to be paid, after which the continue button is expected to appear.
    frames(150);
    EXPECT_EQ(GamePrefs::GetCoins(), before + 35) << "declining pays the run's coins once";
    ASSERT_TRUE(child(win, "Card/ContinueButton")->activeSelf());
    tap(child(win, "Card/ContinueButton"));
    waitForLevel();
    ASSERT_TRUE(panelShown(&UIManager::StartUI)) << "continue reloads the scene";
    // The win moved the stored level from 0 to 1, and the banner counts from 1.
    EXPECT_EQ(textOf(child(UIManager::Instance->StartUI.get(), "LevelBanner/Face/Number")), "2");
}

TEST_F(GameScene, TheLosePanelRevivesForAnAdvertisement) {
    startRun();
    GameManager::Instance->Lose();
    frames(75);
    ASSERT_TRUE(panelShown(&UIManager::LoseUI));
    auto* lose = UIManager::Instance->LoseUI->get<LoseUI>();
    // The revive is offered first and the restart button stays hidden, so the two choices don't
    // compete.
    EXPECT_TRUE(lose->RewardedButton->activeSelf());
    EXPECT_FALSE(lose->ButtonRestart->activeSelf());
    auto* offer = lose->RewardedButton->get<OfflineOnlineButtonClicked>();
    EXPECT_TRUE(offer->NormalAds->activeSelf()) << "an advertisement is ready: the revive look";
    EXPECT_FALSE(offer->NoInternetAds->activeSelf());

    tap(offer->NormalAds.get());
    frames(3);
    bool watched = false;
    // All three marks have to be on the same line; a rewarded advertisement for another placement,
    // or one not watched to the end, doesn't count.
    for (const std::string& line : ads->lines())
        watched = watched || (line.find("\"kind\":\"rewarded\"") != std::string::npos &&
                              line.find("\"placement\":\"Revive\"") != std::string::npos &&
                              line.find("\"result\":\"watched\"") != std::string::npos);
    EXPECT_TRUE(watched) << "the revive button shows a rewarded advertisement for \"Revive\"";
    // Checked before the panels because a revive needs a player to bring back.
    ASSERT_TRUE(Player::Instance) << "the first level places the player";
    EXPECT_FALSE(panelShown(&UIManager::LoseUI)) << "the watched advertisement revives";
    EXPECT_TRUE(panelShown(&UIManager::MainUI));
    EXPECT_TRUE(GameManager::Instance->IsPlaying);
}

TEST_F(GameScene, DecliningTheReviveRestartsTheSameLevel) {
    startRun();
    GameManager::Instance->Lose();
    frames(75);
    ASSERT_TRUE(panelShown(&UIManager::LoseUI));
    // Declining leads straight to a reload, so the wait that follows looks for the splash to rise
    // and fall again.
    tap(child(UIManager::Instance->LoseUI.get(), "NoThanks"));
    waitForLevel();
    ASSERT_TRUE(panelShown(&UIManager::StartUI));
    // A loss doesn't advance the stored level: it stays 0, which the banner shows as 1.
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 0);
    EXPECT_EQ(textOf(child(UIManager::Instance->StartUI.get(), "LevelBanner/Face/Number")), "1");
}

}  // namespace
