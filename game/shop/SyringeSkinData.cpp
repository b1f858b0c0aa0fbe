/*
 * Maps skin ids to catalogue entries. SkinForId and ResolvedId split an id into page and position
 * in the same way and read it through the bounds-checked at, but differ on failure: one gives the
 * default skin, the other -1. Their range tests must therefore stay in step.
 */
#include "game/shop/SyringeSkinData.h"

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(SyringeSkinData, puff::Component)

void SyringeSkinData::describe(puff::Schema<SyringeSkinData>& s) {
    s.field("DefoultSkin", &SyringeSkinData::DefoultSkin)
        .field("CamonSkins", &SyringeSkinData::CamonSkins)
        .field("RareSkins", &SyringeSkinData::RareSkins)
        .field("EpicSkins", &SyringeSkinData::EpicSkins)
        .field("PowerUp", &SyringeSkinData::PowerUp);
}

namespace {
SyringaSkinData* at(const std::vector<puff::Ref<SyringaSkinData>>& page, int position) {
    if (position < 0 || position >= static_cast<int>(page.size())) return nullptr;
    return page[position].get();
}
}  // namespace

SyringaSkinData* SyringeSkinData::SkinForId(int id) const {
    SyringaSkinData* entry = nullptr;
    // Ranges are tested in ascending order, so each branch needs only its upper limit. Id 103 is
    // rare position 3, and 1002 is epic position 2; an empty position falls through to the default
    // skin.
    if (id < 0) entry = nullptr;
    else if (id < kRareIds) entry = at(CamonSkins, id);
    else if (id < kEpicIds) entry = at(RareSkins, id % kRareIds);
    else entry = at(EpicSkins, id % kEpicIds);
    return entry ? entry : DefoultSkin.get();
}

int SyringeSkinData::ResolvedId(int id) const {
    if (id < 0) return -1;
    const SyringaSkinData* entry = id < kRareIds   ? at(CamonSkins, id)
                                   : id < kEpicIds ? at(RareSkins, id % kRareIds)
                                                   : at(EpicSkins, id % kEpicIds);
    return entry ? id : -1;
}

SyringaSkinData* SyringeSkinData::GetCurentSelectedSkin() const { return SkinForId(GamePrefs::GetCurentSkin()); }

SyringaSkinData* SyringeSkinData::PowerUpAt(int index) const { return at(PowerUp, index); }
