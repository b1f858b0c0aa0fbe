/*
 * Sets the panel's lower offset to the banner height on start and whenever the Set operation is
 * called, keeping its horizontal offset unchanged.
 */
#include "game/shop/ShopUIRescaller.h"

#include "platform/ads/ads.h"
#include "platform/core/value_type.h"
#include "platform/ui/rect_transform.h"

PUFF_DEFINE(ShopUIRescaller, puff::Behaviour)

void ShopUIRescaller::describe(puff::Schema<ShopUIRescaller>& s) { s.op("Set", &ShopUIRescaller::Set); }

void ShopUIRescaller::onStart() {
    Rect = get<puff::RectTransform>();
    Set();
}

void ShopUIRescaller::Set() {
    if (puff::RectTransform* r = Rect.get()) r->setOffsetMin({r->offsetMin().x, puff::Ads::instance().bannerHeight()});
}
