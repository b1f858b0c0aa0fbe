/*
 * Compares the saved progress of each catalogue skin with what the skin needs, and collects the
 * ids that have reached it.
 */
#include "game/shop/SkinUnlocks.h"

#include <algorithm>

#include "game/shop/SyringeSkinData.h"
#include "game/storage/GamePrefs.h"

int SkinUnlocks::PriceOf(const SyringaSkinData& skin) { return skin.IsAdPrice ? skin.Price : 1; }

std::vector<int> SkinUnlocks::UnlockedIds(const SyringeSkinData& catalogue) {
    std::vector<int> out;
    const std::pair<const std::vector<puff::Ref<SyringaSkinData>>*, int> pages[] = {
        {&catalogue.CamonSkins, 0},
        {&catalogue.RareSkins, SyringeSkinData::kRareIds},
        {&catalogue.EpicSkins, SyringeSkinData::kEpicIds}};
    // Empty entries are skipped but still hold their position, so ids stay fixed: rare position 3
    // is id 103 whether or not position 2 is filled.
    for (const auto& [page, first] : pages)
        for (int p = 0; p < static_cast<int>(page->size()); ++p)
            if (const SyringaSkinData* skin = (*page)[p].get())
                if (GamePrefs::GetCurentWatchedSkin(first + p) >= PriceOf(*skin)) out.push_back(first + p);
    std::sort(out.begin(), out.end());
    return out;
}
