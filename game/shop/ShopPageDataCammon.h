// The common page: a coin button that buys a random unlock among the page's locked skins at
// a price that rises with every skin already unlocked on the page, and an advertisement
// button that gives a random unlock for free. Presses while the page's roulette runs are
// ignored, so one press pays once and unlocks once.
#pragma once
#include <string>
#include <vector>

#include "game/shop/ShopPagesData.h"

class ButonNoMoneySwither;
class UnlockRandomAnim;
class PriceData;

class ShopPageDataCammon : public ShopPagesData {
    PUFF_TYPE(ShopPageDataCammon)
public:
    // The price when the list has no entry for the next unlock: never affordable.
    static constexpr int kNoPrice = 2147483647;

    std::vector<int> PriceItem;
    puff::Ref<ButonNoMoneySwither> ButonMoney;  // authored
    puff::Ref<UnlockRandomAnim> AnimRandom;     // authored
    int CalculatedPrice = 0;
    puff::Ref<PriceData> price;  // authored, may be absent

    void RefreshPage() override;
    int GetCurentPrice();
    virtual void ClickedMoney();
    void UnlockAnimation();
    void AnimMoneyFinish();
    virtual void GoUnlocked();
    virtual void ClickedAdd();
    virtual void OnRewardedAdsResult(bool isSuccess);
    virtual void AdResultedSucces();
    bool RouletteRunning() const;

    // Takes `price` coins and unlocks one of `candidateIds` in one save; the unlocked id, or
    // -1 (nothing taken, nothing unlocked) when the balance is short or there is no candidate.
    static int PayAndUnlock(int price, const std::vector<int>& candidateIds);

    static void describe(puff::Schema<ShopPageDataCammon>& s);

protected:
    void onStart() override;
    // "Common" or "Rare", for the shop action event.
    virtual std::string PageName() const { return "Common"; }
};
