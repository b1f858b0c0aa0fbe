/*
 * Declares the fields of a skin entry and the names they carry in authored data; the type has no
 * behaviour of its own.
 */
#include "game/shop/SyringaSkinData.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(SyringaSkinData, puff::Component)

void SyringaSkinData::describe(puff::Schema<SyringaSkinData>& s) {
    s.field("sprite", &SyringaSkinData::sprite)
        .field("Template", &SyringaSkinData::Template)
        .field("Price", &SyringaSkinData::Price)
        .field("IsAdPrice", &SyringaSkinData::IsAdPrice)
        .field("EnemyFillColor", &SyringaSkinData::EnemyFillColor)
        .field("EnemyFillTexture", &SyringaSkinData::EnemyFillTexture);
}
