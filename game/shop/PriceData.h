// Coin prices of a shop page's random unlock (a data asset), by the number of that page's
// skins already unlocked: entry 0 is the price of the first unlock, entry 1 of the second...
#pragma once
#include <vector>

#include "platform/core/object.h"

class PriceData final : public puff::Component {
    PUFF_TYPE(PriceData)
public:
    std::vector<int> Prices;

    static void describe(puff::Schema<PriceData>& s);
};
