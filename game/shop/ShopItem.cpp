/*
 * Derives a cell's look from stored progress and the stored current skin. SetData fills it once
 * and Refresh works it out again after changes; both compute the lock before tinting, because the
 * tint reads IsLocked. Subclasses add their own parts through SetSecondData.
 */
#include "game/shop/ShopItem.h"

#include "game/shop/SyringeSkinSetter.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

PUFF_DEFINE(ShopItem, puff::Behaviour)

void ShopItem::describe(puff::Schema<ShopItem>& s) {
    s.field("Id", &ShopItem::Id)
        .field("TargetImg", &ShopItem::TargetImg)
        .field("FrameSelection", &ShopItem::FrameSelection)
        .field("IsLocked", &ShopItem::IsLocked)
        .field("LockedColor", &ShopItem::LockedColor)
        .field("UnlockedColor", &ShopItem::UnlockedColor)
        .field("SkinPrice", &ShopItem::SkinPrice)
        .field("IsSeted", &ShopItem::IsSeted)
        .op("Clicked", &ShopItem::Clicked);
}

void ShopItem::onCreate() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<ShopItem>(this)] {
            // Clicked is virtual, so an epic cell's button reaches its own version.
            if (self) self->Clicked();
        });
}

void ShopItem::SetData(int id, const std::string& img) {
    Id = id;
    if (TargetImg) TargetImg->setSprite(img);
    IsSeted = true;
    CalculateLocked();
    SetLockedData();
    SetSecondData();
}

void ShopItem::SetLockedData() {
    if (TargetImg) TargetImg->setColor(IsLocked ? LockedColor : UnlockedColor);
}

void ShopItem::SelectSkin() {
    SyringeSkinSetter::SelectedSkin(Id);
    SyringeSkinSetter::RefreshCharacterSkin();
    GamePrefs::SetCurentSkin(Id);
}

void ShopItem::Clicked() {
    if (!IsLocked && IsSeted) SelectSkin();
    // Raised after the selection is stored, so the grid's refresh already finds the new skin and
    // moves the frame.
    WasClicked.raise(Id);
}

void ShopItem::SetSelected(bool select) {
    if (FrameSelection) FrameSelection->setActive(select);
}

// An unfilled cell still has id 0 and would otherwise show a frame when skin 0 is selected.
void ShopItem::RefreshSelection() { SetSelected(IsSeted && GamePrefs::GetCurentSkin() == Id); }

// With a price of 1, progress 0 is locked and progress 1 is unlocked.
void ShopItem::CalculateLocked() { IsLocked = GamePrefs::GetCurentWatchedSkin(Id) < SkinPrice; }

void ShopItem::Refresh() {
    RefreshSelection();
    CalculateLocked();
    SetLockedData();
    SetSecondData();
}
