/*
 * Runs the win panel from its first numbers to the end of the payout. Set fills the labels and
 * gives the bar the earned coins. Either ClickedNoThanks or a successful advertisement result
 * leads to PayOut, which hands the amount to a coin flight. When the flight reports its finish,
 * AnimationAreFinsih starts the pause and RestartAfter raises the closing event. The paid_ flag
 * guards every way into PayOut.
 */
#include "game/rewards/WinMultipler.h"

#include <string>

#include "game/rewards/InGameMoneyHelper.h"
#include "game/rewards/MoneyGoCookyAnimation.h"
#include "game/rewards/MultiplerArrowAnimation.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(WinMultipler, puff::Behaviour)

namespace {
constexpr const char* kPlace = "WinMultiplier";
}

void WinMultipler::describe(puff::Schema<WinMultipler>& s) {
    s.field("EarnedMoneyT", &WinMultipler::EarnedMoneyT)
        .field("EarnedKillsT", &WinMultipler::EarnedKillsT)
        .field("ArrowAnimationMultiple", &WinMultipler::ArrowAnimationMultiple)
        .field("MoneyMoveAnimationRewarded", &WinMultipler::MoneyMoveAnimationRewarded)
        .field("MoneyMoveAnimationSimple", &WinMultipler::MoneyMoveAnimationSimple)
        .field("CloseAfterClick", &WinMultipler::CloseAfterClick)
        .field("DelayAfterAnimationFinish", &WinMultipler::DelayAfterAnimationFinish)
        .field("ResultedMoney", &WinMultipler::ResultedMoney)
        .field("OnFinishAnimations", &WinMultipler::OnFinishAnimations)
        .op("Set", &WinMultipler::Set)
        .op("ClickedRewarded", &WinMultipler::ClickedRewarded)
        .op("OnRewardedAdsResult", &WinMultipler::OnRewardedAdsResult)
        .op("ClickedNoThanks", &WinMultipler::ClickedNoThanks)
        .op("AnimationAreFinsih", &WinMultipler::AnimationAreFinsih)
        .op("RestartAfter", &WinMultipler::RestartAfter);
}

void WinMultipler::Set() {
    const int earned = InGameMoneyHelper::CurentEarnedMoney;
    if (auto* t = EarnedMoneyT.get()) t->setText("+" + std::to_string(earned));
    if (auto* t = EarnedKillsT.get()) t->setText("X" + std::to_string(InGameMoneyHelper::CurentKilledEnemy));
    if (auto* bar = ArrowAnimationMultiple.get()) {
        bar->MoneyOperationCount = earned;
        bar->SetData();
    }
}

void WinMultipler::ClickedRewarded() {
    if (paid_) return;
    // The bar stops at the click, so the multiplier read when the advertisement ends is the one
    // the player saw.
    if (auto* bar = ArrowAnimationMultiple.get()) bar->StopMoving();
    auto& ads = puff::Ads::instance();
    if (ads.isRewardedReady()) {
        ads.showRewarded(kPlace, [self = puff::Ref<WinMultipler>(this)](bool ok) {
            // The result may come after the panel is gone; then it is dropped.
            if (WinMultipler* w = self.get()) w->OnRewardedAdsResult(ok);
        });
        if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVClickedEvent(kPlace, 1, GamePrefs::GetCurrentLevel());
    } else if (ClickInvoke* c = ClickInvoke::Instance.get()) {
        c->RVClickedEvent(kPlace, 0);
    }
}

void WinMultipler::OnRewardedAdsResult(bool isSuccess) {
    // A result that arrives after the plain payout changes nothing: the panel pays once.
    if (!isSuccess || paid_) return;
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVWatchedEvent(kPlace, GamePrefs::GetCurrentLevel());
    MultiplerArrowAnimation* bar = ArrowAnimationMultiple.get();
    // Pays the whole-number multiplier: 120 coins at x4 make 480. Without a bar the factor is 1.
    const int amount = (bar ? bar->GetMultiplerValue() : 1) * InGameMoneyHelper::CurentEarnedMoney;
    // Replaces the bar's label, which was computed from the unrounded multiplier, with the sum
    // really paid.
    if (bar && bar->MoneyText) bar->MoneyText->setText("+" + std::to_string(amount));
    PayOut(MoneyMoveAnimationRewarded.get(), amount);
}

void WinMultipler::ClickedNoThanks() {
    if (paid_) return;
    PayOut(MoneyMoveAnimationSimple.get(), InGameMoneyHelper::CurentEarnedMoney);
}

void WinMultipler::PayOut(MoneyGoCookyAnimation* flight, int amount) {
    // Set before anything else, since the flight may finish within this very call when its object
    // is inactive.
    paid_ = true;
    ResultedMoney = amount;
    if (auto* g = CloseAfterClick.get()) g->setActive(false);
    auto finish = [self = puff::Ref<WinMultipler>(this)] {
        if (WinMultipler* w = self.get()) w->AnimationAreFinsih();
    };
    if (flight) {
        flight->PlayAnimation(amount, finish);
    } else {
        // With no flight authored the coins are credited directly, and finish still runs so the
        // game moves on.
        MoneyGoCookyAnimation::AnimationMoneyIsFinish(amount, finish);
    }
}

// The pause calls RestartAfter by name, so the string has to change along with the method.
void WinMultipler::AnimationAreFinsih() { invoke("RestartAfter", DelayAfterAnimationFinish); }

void WinMultipler::RestartAfter() { OnFinishAnimations.raise(); }
