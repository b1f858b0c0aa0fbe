// The skin catalogue (a data asset): the default skin, the three shop pages and the power-up
// projectiles. A skin id names a page and a position: below 0 none, 0-99 common, 100-999 rare
// (id mod 100), 1000 and above epic (id mod 1000).
#pragma once
#include <vector>

#include "game/shop/SyringaSkinData.h"
#include "platform/core/object.h"

class SyringeSkinData final : public puff::Component {
    PUFF_TYPE(SyringeSkinData)
public:
    static constexpr int kRareIds = 100;
    static constexpr int kEpicIds = 1000;

    puff::Ref<SyringaSkinData> DefoultSkin;
    std::vector<puff::Ref<SyringaSkinData>> CamonSkins;
    std::vector<puff::Ref<SyringaSkinData>> RareSkins;
    std::vector<puff::Ref<SyringaSkinData>> EpicSkins;
    std::vector<puff::Ref<SyringaSkinData>> PowerUp;

    // The entry of the stored selection.
    SyringaSkinData* GetCurentSelectedSkin() const;
    // The entry a skin id names; the default skin when the id names no entry.
    SyringaSkinData* SkinForId(int id) const;
    // The id itself when it names a filled entry of a page, else -1 (the default skin).
    int ResolvedId(int id) const;
    // The power-up projectile at that position, or null when there is none.
    SyringaSkinData* PowerUpAt(int index) const;

    static void describe(puff::Schema<SyringeSkinData>& s);
};
