/*
 * Makes the price list readable from data files as "Prices".
 */
#include "game/shop/PriceData.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(PriceData, puff::Component)

void PriceData::describe(puff::Schema<PriceData>& s) { s.field("Prices", &PriceData::Prices); }
