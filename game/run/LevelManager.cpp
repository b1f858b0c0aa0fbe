/*
 * Loads the template for the stored level, places it and announces it through OnLoaded. Init
 * either reuses the template already held or starts an asynchronous load; both end in Place, which
 * schedules SetLoaded. SetLoaded may hold the splash for its least time before finishLoaded hides
 * it and raises the event. One loader lives across scene reloads, keeping the held template and
 * splash count, and request_ lets a newer request overrule a load still in progress.
 */
#include "game/run/LevelManager.h"

#include "game/run/RunHooks.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/data/catalogue.h"
#include "platform/input/input.h"

PUFF_DEFINE(LevelManager, puff::Behaviour)

void LevelManager::describe(puff::Schema<LevelManager>& s) {
    s.field("AutoInit", &LevelManager::AutoInit)
        .field("InitNeededLevel", &LevelManager::InitNeededLevel)
        .field("neededLevel", &LevelManager::neededLevel)
        .field("CountLevel", &LevelManager::CountLevel)
        .field("OnLoaded", &LevelManager::OnLoaded)
        .field("Splash", &LevelManager::Splash)
        .field("FirstSplashSeconds", &LevelManager::FirstSplashSeconds)
        .field("SplashSeconds", &LevelManager::SplashSeconds)
        .op("Init", &LevelManager::Init)
        .op("EnableSplashEarlier", &LevelManager::EnableSplashEarlier)
        .op("SetLoaded", &LevelManager::SetLoaded);
}

int LevelManager::TemplateNumber(int level, int count) {
    if (count < 1) {
        puff::log::warn("CountLevel must be positive; using 30");
        count = 30;
    }
    // The second modulo keeps negative levels in range. With count 30, level 0 gives 1, 29 gives
    // 30, 30 wraps to 1 and -1 gives 30.
    return ((level % count) + count) % count + 1;
}

void LevelManager::onCreate() {
    // The survivor runs the setup for the new scene, because its own onCreate ran in an earlier
    // one.
    if (Instance && Instance.get() != this) {
        // The loader of the previous scene lives on; it does the work and this copy goes.
        Instance->creationSteps();
        scene()->destroy(object());
        return;
    }
    creationSteps();
}

void LevelManager::creationSteps() {
    OnLoaded.clear();  // the listeners belonged to the scene that was unloaded
    Instance = this;
    if (AutoInit) {
        // Overwrites the stored level, so it must come before Init reads it.
        if (InitNeededLevel) GamePrefs::SetCurrentLevel(neededLevel);
        showSplash();
        Init();
    }
    object().surviveReload();
}

void LevelManager::EnableSplashEarlier() { showSplash(); }

void LevelManager::showSplash() {
    if (!Splash) return;
    // Put up before a reload, it is still the same splash when the new scene comes.
    if (!Splash->activeSelf()) {
        splashShownAt_ = puff::Time::realtime();
        ++splashes_;
    }
    Splash->setActive(true);
}

void LevelManager::SetLoaded() {
    // A hold is already running and will finish the load itself; a second call would raise
    // OnLoaded twice.
    if (holding_) return;
    if (HoldSplash && Splash && Splash->activeSelf()) {
        // A splash that was already active when first requested is not counted, so 0 is treated as
        // the first one too.
        const double least = splashes_ <= 1 ? FirstSplashSeconds : SplashSeconds;
        const double until = splashShownAt_ + least;
        // A splash shown at 10 with a least time of 3 holds until 13: a level ready at 11 waits,
        // one ready at 14 goes straight on.
        if (puff::Time::realtime() < until) {
            holding_ = true;
            startRoutine(HoldSplashThenLoaded(until));
            return;
        }
    }
    finishLoaded();
}

// Real time, so that a paused or slowed game does not keep the splash up; a press ends it.
puff::Routine LevelManager::HoldSplashThenLoaded(double until) {
    co_await puff::until([until] {
        const puff::Input* in = puff::Input::instance();
        return puff::Time::realtime() >= until || (in && (in->mouseDown(0) || !in->frameTouches().empty()));
    });
    // Cleared before OnLoaded is raised, so a listener that leads to another SetLoaded is not
    // turned away.
    holding_ = false;
    finishLoaded();
}

void LevelManager::finishLoaded() {
    // Hiding it also lets showSplash count and time the next one as new.
    if (Splash) Splash->setActive(false);
    OnLoaded.raise();
}

void LevelManager::Init() {
    const int n = TemplateNumber(GamePrefs::GetCurrentLevel(), CountLevel);
    // Raised even when the held template is reused, so a load still under way finds itself
    // outdated and places nothing.
    ++request_;
    LoadFailure.clear();
    // OldLoadedLevel is the last number requested and loadedNumber_ the one really held. If 5 is
    // held and 6 fails to load, they read 6 and 5, so asking for 6 again starts a new load.
    if (n == OldLoadedLevel && curentObj && loadedNumber_ == n) {
        Place(curentObj);
    } else {
        startRoutine(WaitUntilFinish(n, request_));
    }
    OldLoadedLevel = n;
}

void LevelManager::Place(const puff::TemplateRef& t) {
    scene()->instantiate(*t);
    // The delay gives objects of a reloaded scene time to subscribe: with a reused template, Place
    // runs inside onCreate, before GameManager::onStart has added its listener.
    invoke("SetLoaded", 0.1f);
}

puff::Routine LevelManager::WaitUntilFinish(int number, long request) {
    auto handle = puff::data::Catalogue::loadAsync("Level" + std::to_string(number));
    co_await puff::endOfFrame();
    while (!handle.done()) co_await puff::endOfFrame();
    co_await puff::endOfFrame();
    // On failure nothing is placed and OnLoaded is not raised; the previous template stays held.
    if (!handle.ok()) {
        LoadFailure = "Level" + std::to_string(number) + " failed to load: " + handle.error();
        puff::log::error(LoadFailure);
        if (RunHooks::LevelLoadFailed) RunHooks::LevelLoadFailed("Level" + std::to_string(number), handle.error());
        co_return;
    }
    if (request != request_) {
        // A newer request took over while this one loaded; it places its own level.
        co_return;
    }
    puff::TemplateRef loaded = handle.result();
    LoadFailure.clear();
    Place(loaded);
    // The old template is released after the new one is in place. If the load returned the same
    // template it is kept, since curentObj goes on holding it.
    if (curentObj && curentObj != loaded) puff::data::Catalogue::release(curentObj);
    curentObj = loaded;
    loadedNumber_ = number;
}
