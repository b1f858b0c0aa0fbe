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
    if (id < 0) entry = nullptr;
    else if (id < kRareIds) entry = at(CamonSkins, id);
    else if (id < kEpicIds) entry = at(RareSkins, id % kRareIds);
    else entry = at(EpicSkins, id % kEpicIds);
    return entry ? entry : DefoultSkin.get();
}

SyringaSkinData* SyringeSkinData::GetCurentSelectedSkin() const { return SkinForId(GamePrefs::GetCurentSkin()); }

SyringaSkinData* SyringeSkinData::PowerUpAt(int index) const { return at(PowerUp, index); }
