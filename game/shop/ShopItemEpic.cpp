/*
 * Turns a press on a locked cell into a rewarded advertisement and a watched one into unlock
 * progress. Clicked leads to ClickedAdd, whose callback ends in OnRewardedAdsResult; that stores
 * the step, refreshes the cell and selects the skin once the lock is gone. Clicks are reported
 * with 1 when an advertisement was ready and 0 when not.
 */
#include "game/shop/ShopItemEpic.h"

#include "game/rewards/OfflineOnlineButtonClicked.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(ShopItemEpic, ShopItem)

void ShopItemEpic::describe(puff::Schema<ShopItemEpic>& s) {
    s.field("PriceText", &ShopItemEpic::PriceText)
        .field("AddsBuy", &ShopItemEpic::AddsBuy)
        .field("Swither", &ShopItemEpic::Swither)
        .op("ClickedAdd", &ShopItemEpic::ClickedAdd);
}

std::string ShopItemEpic::Placement() const { return "UnlockSkinEpic" + std::to_string(Id); }

void ShopItemEpic::SetSecondData() {
    // Looked up on first use and then kept, since this runs on each refresh.
    if (!Swither) Swither = get<OfflineOnlineButtonClicked>();
    if (IsLocked) {
        if (AddsBuy) AddsBuy->setActive(true);
        if (PriceText)
            PriceText->setText(std::to_string(GamePrefs::GetCurentWatchedSkin(Id)) + "/" + std::to_string(SkinPrice));
        if (Swither) Swither->Set();
    } else {
        if (Swither) Swither->FullUnset();
        if (AddsBuy) AddsBuy->setActive(false);
    }
}

void ShopItemEpic::Clicked() {
    if (!IsLocked && IsSeted) SelectSkin();
    else ClickedAdd();
    // On a locked cell this fires without waiting for the advertisement's result; an unlock raises
    // it again later.
    WasClicked.raise(Id);
}

void ShopItemEpic::ClickedAdd() {
    const std::string place = Placement();
    auto& ads = puff::Ads::instance();
    if (ads.isRewardedReady()) {
        // The id is captured by value, because the callback can run after the cell is gone.
        ads.showRewarded(place, [self = puff::Ref<ShopItemEpic>(this), id = Id](bool ok) {
            if (ShopItemEpic* item = self.get()) return item->OnRewardedAdsResult(ok);
            // The shop closed while the advertisement showed: the watched step still counts.
            if (ok) GamePrefs::AddCurentWatchedSkin(id);
        });
        if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVClickedEvent(place, 1);
    } else {
        if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVClickedEvent(place, 0);
        OnRewardedAdsResult(false);
    }
}

void ShopItemEpic::OnRewardedAdsResult(bool isSuccess) {
    if (!isSuccess) return;
    GamePrefs::AddCurentWatchedSkin(Id);
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVWatchedEvent(Placement());
    // Must come before the test below, as it recomputes IsLocked. With a price of 3, the step from
    // 2 to 3 makes 3 < 3 false and the skin unlocks.
    Refresh();
    if (!IsLocked && IsSeted) {
        PUFF_TRACE("skinUnlocked", {"skin", Id}, {"how", "advertisement"});
        SelectSkin();
        // As a press would: the grid moves the selection frame to this item.
        WasClicked.raise(Id);
    }
}
