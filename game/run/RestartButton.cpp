/*
 * A press leads through an interstitial to a scene reload, while the timed restart advances the
 * stored level itself and goes without the interstitial. Both end in the same reload request.
 */
#include "game/run/RestartButton.h"

#include "game/run/RunHooks.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(RestartButton, puff::Behaviour)
PUFF_DEFINE(RestartInvokeSc, puff::Behaviour)

void ReloadGameScene() {
    if (auto* e = puff::Engine::current()) e->requestLoadScene(0);
}

void RestartButton::describe(puff::Schema<RestartButton>& s) {
    s.field("IsLose", &RestartButton::IsLose).op("Click", &RestartButton::Click);
}

void RestartButton::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<RestartButton>(this)] {
            // The Ref is tested at press time, so a press that arrives after this behaviour is
            // gone does nothing.
            if (self) self->Click();
        });
}

void RestartButton::Click() {
    if (requested_) return;
    // Set before the interstitial is requested, so even a press arriving during that call is
    // ignored.
    requested_ = true;
    puff::Ads::instance().showInterstitial(IsLose ? "FinishLose" : "FinishWin", [] {
        // The power-up is cleared before the reload is requested. The continuation captures
        // nothing, so it does not depend on this button still existing.
        if (RunHooks::LevelIsComplited) RunHooks::LevelIsComplited();
        ReloadGameScene();
    });
}

void RestartInvokeSc::describe(puff::Schema<RestartInvokeSc>& s) {
    s.field("Time", &RestartInvokeSc::Time)
        .op("Call", &RestartInvokeSc::Call)
        .op("RestartScene", &RestartInvokeSc::RestartScene);
}

void RestartInvokeSc::RestartScene() {
    // The store moves first, say from 4 to 5, so the reloaded scene reads the new number.
    GamePrefs::SetCurrentLevel(GamePrefs::GetCurrentLevel() + 1);
    ReloadGameScene();
}
