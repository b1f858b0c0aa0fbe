// An epic shop cell: while locked it shows its advertisement progress ("1/3") and a badge,
// and a press offers a rewarded advertisement that counts one step towards the unlock; the
// last step unlocks and selects the skin.
#pragma once
#include "game/shop/ShopItem.h"

class OfflineOnlineButtonClicked;
namespace puff {
class Text;
}

class ShopItemEpic final : public ShopItem {
    PUFF_TYPE(ShopItemEpic)
public:
    puff::Ref<puff::Text> PriceText;                // authored
    puff::Ref<puff::SceneObject> AddsBuy;           // authored
    puff::Ref<OfflineOnlineButtonClicked> Swither;  // authored; else the one on this object

    void SetSecondData() override;
    void Clicked() override;
    virtual void ClickedAdd();
    virtual void OnRewardedAdsResult(bool isSuccess);

    // "UnlockSkinEpic" followed by the id.
    std::string Placement() const;

    static void describe(puff::Schema<ShopItemEpic>& s);
};
