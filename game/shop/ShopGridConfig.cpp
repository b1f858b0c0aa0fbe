/*
 * Pairs skins with cells by position, then answers questions about which are still locked. Set
 * pushes price, colours and id into each cell and listens for its presses; any press refreshes the
 * whole grid. The shop page uses the counts for its price and the locked cells as candidates for
 * an unlock.
 */
#include "game/shop/ShopGridConfig.h"

#include "game/shop/ShopItem.h"
#include "game/shop/SkinIcon.h"
#include "platform/core/log.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(ShopGridConfig, puff::Behaviour)

void ShopGridConfig::describe(puff::Schema<ShopGridConfig>& s) {
    s.field("Items", &ShopGridConfig::Items)
        .field("Syrings", &ShopGridConfig::Syrings)
        .field("StartIndexing", &ShopGridConfig::StartIndexing)
        .field("LockedColor", &ShopGridConfig::LockedColor)
        .field("UnlockedColor", &ShopGridConfig::UnlockedColor)
        .op("RefreshOll", &ShopGridConfig::RefreshOll);
}

void ShopGridConfig::Set() {
    if (Syrings.size() > Items.size())
        puff::log::warn("ShopGridConfig on '" + object().name + "': " + std::to_string(Syrings.size()) + " skins for " +
                        std::to_string(Items.size()) + " item slots; the rest are not shown");
    const std::size_t n = std::min(Syrings.size(), Items.size());
    for (std::size_t p = 0; p < n; ++p) {
        ShopItem* item = Items[p].get();
        const SyringaSkinData* skin = Syrings[p].get();
        // A gap is skipped but keeps its position, so the ids of later skins do not shift.
        if (!item || !skin) continue;
        // Price and colours go in before SetData, which works out the lock and tints the icon at
        // once. Other skins keep the cell's own SkinPrice.
        if (skin->IsAdPrice) item->SkinPrice = skin->Price;
        item->LockedColor = LockedColor;
        item->UnlockedColor = UnlockedColor;
        // The fourth skin of a grid that starts at 100 gets id 103.
        item->SetData(static_cast<int>(p) + StartIndexing, SkinIcon::SpriteFor(*skin));
        item->WasClicked.add([self = puff::Ref<ShopGridConfig>(this)](int id) {
            if (self) self->ClickedButton(id);
        });
    }
    RefreshOll();
}

void ShopGridConfig::ClickedButton(int) { RefreshOll(); }

void ShopGridConfig::RefreshOll() {
    for (auto& item : Items)
        if (item) item->Refresh();
}

int ShopGridConfig::GetAviableItemsCount() const { return static_cast<int>(Syrings.size()); }

int ShopGridConfig::GetLockedSirings() {
    // Reads stored progress again first, so the count is not taken from old lock flags.
    RefreshOll();
    int n = 0;
    for (auto& item : Items)
        if (item && item->IsSeted && item->IsLocked) ++n;
    return n;
}

std::vector<ShopItem*> ShopGridConfig::GetAviableToUnlock() const {
    std::vector<ShopItem*> out;
    // Uses the flags of the last refresh; unfilled cells can be flagged locked too, hence the
    // IsSeted test.
    for (auto& item : Items)
        if (item && item->IsSeted && item->IsLocked) out.push_back(item.get());
    return out;
}
