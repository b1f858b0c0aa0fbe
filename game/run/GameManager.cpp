/*
 * Takes a run from loaded level to result. LevelManager's OnLoaded starts a routine that polls for
 * a valid press, and PlayGame then starts the route and the in-game UI. Win and Lose share
 * wasSeted, so the first result stands until Revived clears it. The route, the rating prompt and
 * the end-of-level work are reached through RunHooks, which may be empty.
 */
#include "game/run/GameManager.h"

#include "game/run/BossLevelData.h"
#include "game/run/LevelManager.h"
#include "game/run/RunHooks.h"
#include "game/run/UIManager.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(GameManager, puff::Behaviour)

void GameManager::describe(puff::Schema<GameManager>& s) {
    s.field("OnLose", &GameManager::OnLose)
        .field("OnGameStarted", &GameManager::OnGameStarted)
        .field("IsPlaying", &GameManager::IsPlaying)
        .field("TestMode", &GameManager::TestMode)
        .op("InvokeLoadedTest", &GameManager::InvokeLoadedTest)
        .op("StartGameWaithing", &GameManager::StartGameWaithing)
        .op("PlayGame", &GameManager::PlayGame)
        .op("Win", &GameManager::Win)
        .op("Lose", &GameManager::Lose)
        .op("Revived", &GameManager::Revived);
}

namespace {
void levelIsComplited() {
    if (RunHooks::LevelIsComplited) RunHooks::LevelIsComplited();
}
}  // namespace

void GameManager::onCreate() {
    Instance = this;
    // The window keeps the screen on and targets 60 frames per second for the whole game.
}

void GameManager::onStart() {
    // Stored level numbers start at 0 while the trace counts from 1: stored level 4 is traced as
    // 5.
    puff::Trace::setLevel(GamePrefs::GetCurrentLevel() + 1);
    wasSeted = false;
    IsPlaying = true;
    // Every run ends by clearing its power-up (win, loss, restart), so one still stored here
    // was paid for in a run the game was closed in: it serves this run of the same level.
    if (const int held = GamePrefs::GetCurentPowerUp(); held >= 0)
        puff::log::info("the power-up " + std::to_string(held) + " of an unfinished run is kept for this one");
    else levelIsComplited();
    if (LevelManager::Instance) {
        // LevelManager clears its listeners when it sets up for a scene, so this subscription has
        // to be made again by the GameManager of a reloaded scene.
        LevelManager::Instance->OnLoaded.add([self = puff::Ref<GameManager>(this)] {
            if (self) self->StartGameWaithing();
        });
    }
    if (ClickInvoke::Instance) ClickInvoke::Instance->LevelStarted();
    // Test mode raises OnLoaded by itself after a second, so a run can start without a level being
    // loaded.
    if (TestMode) invoke("InvokeLoadedTest", 1);
}

void GameManager::InvokeLoadedTest() {
    if (LevelManager::Instance) LevelManager::Instance->OnLoaded.raise();
}

void GameManager::StartGameWaithing() { startRoutine(waitForTap()); }

// Checks once per frame and tests before waiting, so a press that is already valid starts the ride
// without a further frame.
puff::Routine GameManager::waitForTap() {
    while (!isStart()) co_await puff::endOfFrame();
    PlayGame();
}

bool GameManager::isStart() {
    StartPressInput in = ReadPointer ? ReadPointer() : ReadPlatformPointer();
    // Either source can report the pointer as being over the UI; the hook can add that state but
    // not cancel it.
    if (RunHooks::PointerOverUIObject)
        in.pointerOverUiObject = in.pointerOverUiObject || RunHooks::PointerOverUIObject();
    return StartPressRule(in);
}

void GameManager::PlayGame() {
    PUFF_TRACE("levelStart", {"boss", BossLevelData::IsABoss});
    if (RunHooks::StartRoute) RunHooks::StartRoute();
    else puff::log::warn("PlayGame: there is no route follower to start");
    if (UIManager::Instance) UIManager::Instance->PlayGame();
    OnGameStarted.raise();
}

void GameManager::Win() {
    // Shared with Lose: a win after a loss, or the reverse, is ignored.
    if (wasSeted) return;
    IsPlaying = false;
    wasSeted = true;
    PUFF_TRACE("levelWon");
    puff::playSound("win");
    // Progress is stored before any panel or hook runs, so whatever they start next already reads
    // the new level: 4 becomes 5.
    GamePrefs::SetCurrentLevel(GamePrefs::GetCurrentLevel() + 1);
    auto showWin = [] {
        if (UIManager::Instance) UIManager::Instance->Win();
        else puff::log::warn("Win: there is no UIManager to show the win panel");
    };
    // The hook receives showWin and returns true when it takes over showing the panel. Without a
    // hook, or when it returns false, the panel is shown at once.
    if (!RunHooks::RateUsCheck || !RunHooks::RateUsCheck(showWin)) showWin();
    if (ClickInvoke::Instance) ClickInvoke::Instance->LevelPassed();
    levelIsComplited();
}

void GameManager::Lose() {
    if (wasSeted) return;
    IsPlaying = false;
    // Set before the panel and OnLose, so a listener that causes another loss or win gets no
    // further than the check above.
    wasSeted = true;
    PUFF_TRACE("levelLost");
    puff::playSound("lose");
    if (UIManager::Instance) UIManager::Instance->Lose();
    else puff::log::warn("Lose: there is no UIManager to show the lose panel");
    OnLose.raise();
    if (ClickInvoke::Instance)
        ClickInvoke::Instance->LevelFilled(RunHooks::RoutePosition ? RunHooks::RoutePosition() : 0.0f);
    levelIsComplited();
}

// Reopens the result so that Win or Lose can be declared again. Unlike PlayGame it neither calls
// StartRoute nor raises OnGameStarted.
void GameManager::Revived() {
    PUFF_TRACE("revive");
    if (ClickInvoke::Instance) ClickInvoke::Instance->LevelStarted();
    wasSeted = false;
    IsPlaying = true;
    if (UIManager::Instance) UIManager::Instance->PlayGame();
}
