// Fills a shop page's grid from the skin catalogue: one item per skin, in order, with the id
// of the page's first skin plus its position; items beyond the skins stay unfilled (never
// locked for buying, never selected, never offered by the random unlock).
#pragma once
#include <vector>

#include "game/shop/SyringaSkinData.h"
#include "platform/core/object.h"

class ShopItem;

class ShopGridConfig final : public puff::Behaviour {
    PUFF_TYPE(ShopGridConfig)
public:
    std::vector<puff::Ref<ShopItem>> Items;  // authored, in grid order
    std::vector<puff::Ref<SyringaSkinData>> Syrings;
    int StartIndexing = 0;  // authored: 0 common, 100 rare, 1000 epic
    puff::Color LockedColor{0.35f, 0.38f, 0.45f, 1};
    puff::Color UnlockedColor{1, 1, 1, 1};

    void Set();
    void ClickedButton(int id);
    void RefreshOll();
    int GetAviableItemsCount() const;
    int GetLockedSirings();
    std::vector<ShopItem*> GetAviableToUnlock() const;

    static void describe(puff::Schema<ShopGridConfig>& s);
};
