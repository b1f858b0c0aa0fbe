// The rare page: the common page's coin button with its own price list, and an advertisement
// button that pays a fixed amount of coins (flying to the balance) instead of an unlock.
#pragma once
#include "game/shop/ShopPageDataCammon.h"

class MoneyGoCookyAnimation;

class ShopPageRare final : public ShopPageDataCammon {
    PUFF_TYPE(ShopPageRare)
public:
    int MoneyRewardAdd = 150;                         // authored
    puff::Ref<MoneyGoCookyAnimation> AnimationMoney;  // authored

    void GoUnlocked() override;
    void ClickedAdd() override;
    void AdResultedSucces() override;
    void AnimFinsih();

    static void describe(puff::Schema<ShopPageRare>& s);

protected:
    std::string PageName() const override { return "Rare"; }
};
