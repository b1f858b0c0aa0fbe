/*
 * Runs the choice on the lose panel between reviving and restarting. The revive button shows a
 * rewarded advertisement, and only a watched one revives the player. Declining leads to
 * SetToRestart, which swaps the buttons, shows an interstitial and reloads the scene from its
 * callback.
 */
#include "game/player/LoseUI.h"

#include "game/player/Player.h"
#include "game/run/LevelManager.h"
#include "game/run/RestartButton.h"
#include "game/run/RunHooks.h"
#include "game/services/ClickInvoke.h"
#include "platform/ads/ads.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(LoseUI, puff::Behaviour)

namespace {
const char* const kPlacement = "Revive";
}

void LoseUI::describe(puff::Schema<LoseUI>& s) {
    s.field("ButtonRestart", &LoseUI::ButtonRestart)
        .field("RewardedButton", &LoseUI::RewardedButton)
        .op("ClickedAdd", &LoseUI::ClickedAdd)
        .op("OnRewardedAdsResult", &LoseUI::OnRewardedAdsResult)
        .op("ClickedNoThanks", &LoseUI::ClickedNoThanks)
        .op("SetToRestart", &LoseUI::SetToRestart);
}

void LoseUI::onStart() {
    if (ButtonRestart) ButtonRestart->setActive(false);
    if (RewardedButton) RewardedButton->setActive(true);
}

void LoseUI::ClickedAdd() {
    auto& ads = puff::Ads::instance();
    // Readiness is read once, so the reported click describes the same state that decided whether
    // the advertisement was shown. An unready one still counts as a click.
    const bool ready = ads.isRewardedReady();
    if (ready)
        ads.showRewarded(kPlacement, [self = puff::Ref<LoseUI>(this)](bool watched) {
            if (self) self->OnRewardedAdsResult(watched);
        });
    if (ClickInvoke::Instance) ClickInvoke::Instance->RVClickedEvent(kPlacement, ready ? 1 : 0);
}

void LoseUI::OnRewardedAdsResult(bool isSuccess) {
    // An unfinished advertisement changes nothing, so the player can still choose either button.
    if (!isSuccess) return;
    if (Player::Instance) Player::Instance->Revive();
    if (ClickInvoke::Instance) ClickInvoke::Instance->RVWatchedEvent(kPlacement);
}

void LoseUI::ClickedNoThanks() { SetToRestart(); }

void LoseUI::SetToRestart() {
    // The flag is set before anything else and never cleared here, so a second press cannot start
    // another interstitial or reload.
    if (restarting_) return;
    restarting_ = true;
    if (LevelManager::Instance) LevelManager::Instance->EnableSplashEarlier();
    if (ButtonRestart) ButtonRestart->setActive(true);
    if (RewardedButton) RewardedButton->setActive(false);
    puff::Ads::instance().showInterstitial("FinishLose", [] {
        // The completion hook has to run before the reload. The callback captures nothing of the
        // panel and so does not depend on it still existing.
        if (RunHooks::LevelIsComplited) RunHooks::LevelIsComplited();
        ReloadGameScene();
    });
}
