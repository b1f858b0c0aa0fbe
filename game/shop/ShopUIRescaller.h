// Keeps the shop screen's main panel above the advertisement banner: its lower edge is
// raised by the banner height the ads SDK reports.
#pragma once
#include "platform/core/object.h"

namespace puff {
class RectTransform;
}

class ShopUIRescaller final : public puff::Behaviour {
    PUFF_TYPE(ShopUIRescaller)
public:
    puff::Ref<puff::RectTransform> Rect;

    void Set();

    static void describe(puff::Schema<ShopUIRescaller>& s);

protected:
    void onStart() override;
};
