// The epic page: no page buttons; each item unlocks through its own advertisements.
#pragma once
#include "game/shop/ShopPagesData.h"

class ShopPageEpic final : public ShopPagesData {
    PUFF_TYPE(ShopPageEpic)
public:
    static void describe(puff::Schema<ShopPageEpic>&) {}
};
