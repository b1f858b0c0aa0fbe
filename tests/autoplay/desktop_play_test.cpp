// Level 1 of the real game scene with what the desktop adds: the sound cues the game asks
// for, the keys' actions on the panels, and the message a level that cannot load leaves.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/game_sound.h"
#include "app/load_error_view.h"
#include "app/window_keys.h"
#include "game/run/LevelManager.h"
#include "game/run/UIManager.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "tests/autoplay/level_one_game.h"

namespace fs = std::filesystem;

namespace {

class DesktopPlay : public LevelOneGame {
protected:
    void SetUp() override {
        LevelOneGame::SetUp();
        puff::Audio::setCueObserver([this](std::string_view cue) { cues.emplace_back(cue); });
    }
    void TearDown() override {
        puff::Audio::setCueObserver({});
        LevelOneGame::TearDown();
        puff::data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/assets");
    }
    bool heard(const std::string& cue) const { return std::find(cues.begin(), cues.end(), cue) != cues.end(); }
    static bool shown(const puff::Ref<puff::SceneObject>& o) { return o && o->activeInHierarchy(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
    }
    // The level is in place and the start panel waits for the first press.
    void untilStartPanel() {
        playUntil(
            [] {
                LevelManager* l = LevelManager::Instance.get();
                return l && l->curentObj && !shown(l->Splash) && UIManager::Instance &&
                       shown(UIManager::Instance->StartUI);
            },
            "the start panel");
    }
    std::vector<std::string> cues;
};

std::string textOf(puff::SceneObject& root, const std::string& name) {
    std::vector<puff::Text*> texts;
    root.getAllInChildren(texts, false);
    for (puff::Text* t : texts)
        if (t->object().name == name) return t->text();
    return {};
}

puff::SceneObject* loadErrorPanel(puff::Scene& scene) {
    for (puff::Canvas* c : scene.findAll<puff::Canvas>())
        if (c->object().name == "LoadError") return &c->object();
    return nullptr;
}

}  // namespace

TEST_F(DesktopPlay, AWonLevelAsksForTheCuesOfItsEvents) {
    start(puff::AdsPolicy::Ready, true);
    playUntil([&] { return !watch->results().empty(); }, "a result");
    ASSERT_TRUE(watch->results()[0].won);
    playUntil([&] { return watch->loadsSinceResult() > 0; }, "the next level");
    for (const char* cue :
         {"throw", "hit", "swell", "burst", "enemyDown", "win", "coinFlight", "coinCounted", "button"})
        EXPECT_TRUE(heard(cue)) << "no " << cue;
    EXPECT_FALSE(heard("lose"));
    // Every cue asked for has a sound file of that name.
    const auto& names = puff::soundCueNames();
    for (const std::string& c : std::set<std::string>(cues.begin(), cues.end())) {
        EXPECT_NE(std::find(names.begin(), names.end(), c), names.end()) << c;
        EXPECT_TRUE(fs::exists(puff::data::assetRoot() + "/sounds/" + c + ".wav")) << c;
    }
    // Each swelling follows a hit, a second of game time later: never more swells than hits.
    EXPECT_LE(std::count(cues.begin(), cues.end(), "swell"), std::count(cues.begin(), cues.end(), "hit"));
}

TEST_F(DesktopPlay, ALostLevelAsksForTheLoseCue) {
    start(puff::AdsPolicy::None, false);
    playUntil([&] { return !watch->results().empty(); }, "a loss");
    EXPECT_FALSE(watch->results()[0].won);
    EXPECT_TRUE(heard("lose"));
    EXPECT_FALSE(heard("win"));
}

TEST_F(DesktopPlay, TheSoundSettingMutesFromTheStartAndFollowsTheToggleAndTheMusicFollowsTheLevel) {
    GamePrefs::SetSound(false);
    start(puff::AdsPolicy::Ready, false);
    {
        const puffapp::GameSound sound(*engine, *ads, false);
        EXPECT_TRUE(puff::Audio::muted()) << "muted before the first frame";
        GamePrefs::SetSound(true);
        frames(1);
        EXPECT_FALSE(puff::Audio::muted());
        GamePrefs::SetSound(false);
        frames(1);
        EXPECT_TRUE(puff::Audio::muted());
    }
    puff::Audio::setMuted(false);
    for (const auto& [level, loop] : std::vector<std::pair<int, std::string>>{
             {0, "loop1"}, {9, "loop1"}, {10, "loop2"}, {19, "loop2"}, {20, "loop3"}, {29, "loop3"}, {30, "loop1"}})
        EXPECT_EQ(puffapp::musicForLevel(level, 30), loop) << "level index " << level;
}

TEST_F(DesktopPlay, EscTogglesTheSettingsPanelAndEnterPressesThePanelsMainButton) {
    start(puff::AdsPolicy::Ready, false);
    bot.reset();  // the keys play here
    untilStartPanel();
    puff::Scene& scene = engine->scene();
    ASSERT_FALSE(puffapp::settingsOpen(scene));
    ASSERT_TRUE(puffapp::openSettings(scene));
    frames(2);
    EXPECT_TRUE(puffapp::settingsOpen(scene));
    // Enter on the settings panel closes it, and does not start the ride.
    ASSERT_TRUE(puffapp::pressMainButton(scene, *puff::Input::instance()));
    frames(2);
    EXPECT_FALSE(puffapp::settingsOpen(scene));
    EXPECT_TRUE(shown(UIManager::Instance->StartUI));
    // Enter on the start panel starts the ride.
    ASSERT_TRUE(puffapp::pressMainButton(scene, *puff::Input::instance()));
    playUntil([] { return shown(UIManager::Instance->MainUI); }, "the ride to start");
}

// Enter, pressed now and then as a player waiting on a panel would, until `done`.
TEST_F(DesktopPlay, EnterContinuesTheWinPanelAndDeclinesTheRevive) {
    const auto pressUntil = [&](auto done, const char* what) {
        for (int i = 0; i < 60 * 60 && !done(); ++i) {
            if (i % 30 == 29) puffapp::pressMainButton(engine->scene(), *puff::Input::instance());
            engine->frame(1.0 / 60.0);
        }
        ASSERT_TRUE(done()) << what;
    };
    start(puff::AdsPolicy::Ready, true);
    playUntil([&] { return UIManager::Instance && shown(UIManager::Instance->WinUI); }, "the win panel");
    bot.reset();
    pressUntil([&] { return watch->loadsSinceResult() > 0; }, "Enter to go on to the next level");
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 1);

    // Lost with an advertisement ready: Enter takes "no thanks", never the revive.
    bot = std::make_unique<puffapp::Autoplay>(*engine, puffapp::AutoplayConfig{.seed = 1, .fire = false});
    playUntil([&] { return UIManager::Instance && shown(UIManager::Instance->LoseUI); }, "the lose panel");
    bot.reset();
    // A loss not revived is counted once the level loads again.
    pressUntil([&] { return watch->results().size() == 2; }, "Enter to play the level again");
    EXPECT_FALSE(watch->results()[1].won);
    EXPECT_EQ(watch->revives(), 0);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 1);
}

TEST_F(DesktopPlay, ALevelThatCannotLoadSaysSoOnScreenAndTheButtonGoesBackToTheStartPanel) {
    // The game's data with level 1 broken: every folder linked, the levels one by one.
    const fs::path root = dir / "assets";
    const fs::path real = fs::path(PUFF_SOURCE_DIR) / "assets";
    fs::create_directories(root / "levels");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), root / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "levels"))
        if (e.path().filename() != "Level1.json") fs::create_symlink(e.path(), root / "levels" / e.path().filename());
    std::ofstream(root / "levels" / "Level1.json")
        << R"({"name": "Level1", "children": [{"template": "templates/level/NoSuchThing"}]})";
    puff::data::setAssetRoot(root.string());

    const puffapp::LoadErrorView view;
    start(puff::AdsPolicy::Ready, false);
    bot.reset();
    playUntil([&] { return loadErrorPanel(engine->scene()) != nullptr; }, "the load error");
    puff::SceneObject* panel = loadErrorPanel(engine->scene());
    const std::string message = textOf(*panel, "Message");
    EXPECT_NE(message.find("Level1"), std::string::npos) << message;
    EXPECT_NE(message.find("NoSuchThing"), std::string::npos) << message;

    // Fixed meanwhile: the button goes back to the start panel and the level loads.
    fs::remove(root / "levels" / "Level1.json");
    fs::create_symlink(real / "levels" / "Level1.json", root / "levels" / "Level1.json");
    ASSERT_TRUE(puffapp::pressMainButton(engine->scene(), *puff::Input::instance()));
    frames(2);
    EXPECT_EQ(loadErrorPanel(engine->scene()), nullptr);
    untilStartPanel();
}
