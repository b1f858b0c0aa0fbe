/*
 * Turns the rare page's advertisement button into a source of coins. ClickedAdd reports failure at
 * once when no advertisement is ready; otherwise it shows one, and the result comes back through
 * OnRewardedAdsResult while the page exists. AdResultedSucces hands the amount to the coin
 * animation, or adds it directly when none is set, then refreshes the page.
 */
#include "game/shop/ShopPageRare.h"

#include "game/rewards/MoneyGoCookyAnimation.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(ShopPageRare, ShopPageDataCammon)

namespace {
const std::string kPlace = "UnlockSkinRare";
}

void ShopPageRare::describe(puff::Schema<ShopPageRare>& s) {
    s.field("MoneyRewardAdd", &ShopPageRare::MoneyRewardAdd)
        .field("AnimationMoney", &ShopPageRare::AnimationMoney)
        .op("AnimFinsih", &ShopPageRare::AnimFinsih);
}

void ShopPageRare::GoUnlocked() {
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->ShopActionEvent("Rare");
}

void ShopPageRare::ClickedAdd() {
    auto& ads = puff::Ads::instance();
    if (!ads.isRewardedReady()) {
        if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVClickedEvent(kPlace, 0);
        OnRewardedAdsResult(false);
        return;
    }
    // Copied into the callback because the page, and MoneyRewardAdd with it, may be gone when the
    // advertisement ends.
    const int reward = MoneyRewardAdd;
    ads.showRewarded(kPlace, [self = puff::Ref<ShopPageRare>(this), reward](bool ok) {
        if (ShopPageRare* page = self.get()) return page->OnRewardedAdsResult(ok);
        // The shop closed while the advertisement showed: the reward is still paid.
        if (ok) GamePrefs::IncreaseCoins(std::max(reward, 0));
    });
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVClickedEvent(kPlace, 1);
}

void ShopPageRare::AdResultedSucces() {
    if (AnimationMoney) {
        // No coins are added in this branch: the amount goes to PlayAnimation, and its callback
        // refreshes the page again.
        AnimationMoney->PlayAnimation(MoneyRewardAdd, [self = puff::Ref<ShopPageRare>(this)] {
            if (self) self->RefreshPage();
        });
    } else {
        GamePrefs::IncreaseCoins(std::max(MoneyRewardAdd, 0));
    }
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVWatchedEvent(kPlace);
    RefreshPage();
}

void ShopPageRare::AnimFinsih() { RefreshPage(); }
