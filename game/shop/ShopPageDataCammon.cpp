/*
 * Sells a random locked skin of the page for coins or for a rewarded advertisement. ClickedMoney
 * pays and stores the unlock before the animation starts, while the advertisement path starts
 * UnlockAnimation after a successful result. Both end in AnimMoneyFinish, which redraws the grid
 * and moves on to the next price. The price depends on how many skins are unlocked, so it is
 * worked out anew and not kept up by hand.
 */
#include "game/shop/ShopPageDataCammon.h"

#include "game/services/ClickInvoke.h"
#include "game/shop/ButonNoMoneySwither.h"
#include "game/shop/PriceData.h"
#include "game/shop/ShopGridConfig.h"
#include "game/shop/ShopItem.h"
#include "game/shop/UnlockRandomAnim.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(ShopPageDataCammon, ShopPagesData)

void ShopPageDataCammon::describe(puff::Schema<ShopPageDataCammon>& s) {
    s.field("PriceItem", &ShopPageDataCammon::PriceItem)
        .field("ButonMoney", &ShopPageDataCammon::ButonMoney)
        .field("AnimRandom", &ShopPageDataCammon::AnimRandom)
        .field("CalculatedPrice", &ShopPageDataCammon::CalculatedPrice)
        .field("price", &ShopPageDataCammon::price)
        .op("ClickedMoney", &ShopPageDataCammon::ClickedMoney)
        .op("ClickedAdd", &ShopPageDataCammon::ClickedAdd);
}

void ShopPageDataCammon::onStart() {
    // The price asset, when set, replaces a list authored on the page itself.
    if (price) PriceItem = price->Prices;
}

void ShopPageDataCammon::RefreshPage() {
    CalculatedPrice = GetCurentPrice();
    if (ButonMoney) {
        // The cost goes in first, because RefreshData takes both the label and the choice of
        // button from it.
        ButonMoney->MoneyCost = CalculatedPrice;
        ButonMoney->RefreshData();
    }
}

int ShopPageDataCammon::GetCurentPrice() {
    // Start may not have run yet when the shop shows this page in its own start step.
    if (PriceItem.empty() && price) PriceItem = price->Prices;
    if (!GridData) return kNoPrice;
    // Six skins with four still locked give 2, so the third price applies. Counting the locked
    // ones also refreshes the cells.
    const int unlocked = GridData->GetAviableItemsCount() - GridData->GetLockedSirings();
    // Covers a page that has more unlocked skins than prices, including one sold out.
    if (unlocked < 0 || unlocked >= static_cast<int>(PriceItem.size())) return kNoPrice;
    return PriceItem[unlocked];
}

// Both buttons are refused while this holds, since a new unlock would replace the animation's
// Items in the middle of a run.
bool ShopPageDataCammon::RouletteRunning() const { return AnimRandom && AnimRandom->IsRunning(); }

// Returns the id of the unlocked skin, or -1 when there is no candidate or the coins do not
// suffice.
int ShopPageDataCammon::PayAndUnlock(int cost, const std::vector<int>& candidateIds) {
    if (candidateIds.empty() || !GamePrefs::CheckEnoughCoins(cost)) return -1;
    // Lives until the return, so the payment and the unlock fall in the same batch.
    GamePrefs::SaveBatch batch;
    if (GamePrefs::DecreaseCoins(cost) < 0) return -1;
    return UnlockRandomAnim::CommitUnlock(candidateIds, "coins");
}

void ShopPageDataCammon::ClickedMoney() {
    if (RouletteRunning() || !GridData) return;
    // Taken before the unlock is stored, so the winner is still among the cells the animation runs
    // over.
    std::vector<ShopItem*> locked = GridData->GetAviableToUnlock();
    if (locked.empty()) return;
    std::vector<int> ids;
    for (ShopItem* item : locked) ids.push_back(item->Id);
    // The price is worked out at the press: one computed before the page was last shown
    // (or never) must not sell a skin cheap.
    CalculatedPrice = GetCurentPrice();
    const int winner = PayAndUnlock(CalculatedPrice, ids);
    if (winner < 0) return;
    if (AnimRandom) {
        AnimRandom->Items.assign(locked.begin(), locked.end());
        AnimRandom->How = "coins";
        // The winner is already stored; closing the shop during the animation does not lose it.
        AnimRandom->ShowUnlock(winner, [self = puff::Ref<ShopPageDataCammon>(this)](int) {
            if (self) self->AnimMoneyFinish();
        });
    } else {
        AnimMoneyFinish();
    }
    GoUnlocked();
    // The coins are already spent, so the button's look follows at once, while its next price
    // waits for AnimMoneyFinish.
    if (ButonMoney) ButonMoney->RefreshData();
}

void ShopPageDataCammon::UnlockAnimation() {
    if (!AnimRandom || !GridData) return;
    std::vector<ShopItem*> locked = GridData->GetAviableToUnlock();
    AnimRandom->Items.assign(locked.begin(), locked.end());
    // Unlike ShowUnlock in ClickedMoney, this gets no winner, only the candidates in Items.
    AnimRandom->UnlockOne([self = puff::Ref<ShopPageDataCammon>(this)](int) {
        if (self) self->AnimMoneyFinish();
    });
}

void ShopPageDataCammon::AnimMoneyFinish() {
    // Clears the locked look of the new skin; with one more unlocked, RefreshPage then shows the
    // next entry of the price list.
    if (GridData) GridData->RefreshOll();
    RefreshPage();
}

void ShopPageDataCammon::GoUnlocked() {
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->ShopActionEvent(PageName());
}

void ShopPageDataCammon::ClickedAdd() {
    static const std::string kPlace = "UnlockSkinCommon";
    if (RouletteRunning() || !GridData || GridData->GetAviableToUnlock().empty()) return;
    auto& ads = puff::Ads::instance();
    int ready = 0;
    if (ads.isRewardedReady()) {
        // Ids are copied out now because the cells may be gone when the advertisement ends.
        std::vector<int> ids;
        for (ShopItem* item : GridData->GetAviableToUnlock()) ids.push_back(item->Id);
        ads.showRewarded(kPlace, [self = puff::Ref<ShopPageDataCammon>(this), ids](bool ok) {
            if (ShopPageDataCammon* page = self.get()) return page->OnRewardedAdsResult(ok);
            // The shop closed while the advertisement showed: the watched unlock still comes.
            if (ok) UnlockRandomAnim::CommitUnlock(ids, "roulette");
        });
        ready = 1;
    } else {
        OnRewardedAdsResult(false);
    }
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVClickedEvent(kPlace, ready);
}

void ShopPageDataCammon::OnRewardedAdsResult(bool isSuccess) {
    if (isSuccess) AdResultedSucces();
}

void ShopPageDataCammon::AdResultedSucces() {
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->RVWatchedEvent("UnlockSkinCommon");
    // Set before the animation starts, as ClickedMoney does with "coins", so a label left by an
    // earlier purchase is not reused.
    if (AnimRandom) AnimRandom->How = "roulette";
    UnlockAnimation();
}
