// One cell of a shop page's grid: the icon of a syringe skin tinted as locked or unlocked,
// and a frame around the selected skin. Pressing an unlocked cell selects its skin; every
// press is reported to the page's grid through WasClicked.
#pragma once
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {
class Image;
}

class ShopItem : public puff::Behaviour {
    PUFF_TYPE(ShopItem)
public:
    using OnClicked = puff::Signal<int /*id*/>;

    int Id = 0;
    puff::Ref<puff::Image> TargetImg;             // authored
    puff::Ref<puff::SceneObject> FrameSelection;  // authored
    bool IsLocked = false;
    OnClicked WasClicked;
    puff::Color LockedColor{1, 1, 1, 1};
    puff::Color UnlockedColor{1, 1, 1, 1};
    int SkinPrice = 1;
    bool IsSeted = false;

    void SetData(int id, const std::string& img);
    virtual void SetSecondData() {}
    virtual void SetLockedData();
    virtual void Clicked();
    virtual void SetSelected(bool select);
    virtual void RefreshSelection();
    virtual void CalculateLocked();
    virtual void Refresh();

    static void describe(puff::Schema<ShopItem>& s);

protected:
    void onCreate() override;
    // Stores and arms the item's skin.
    void SelectSkin();
};
