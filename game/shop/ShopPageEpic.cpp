/*
 * Registers the epic page as a type derived from ShopPagesData.
 */
#include "game/shop/ShopPageEpic.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(ShopPageEpic, ShopPagesData)
