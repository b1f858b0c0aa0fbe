// A page of the shop: its own buttons, its grid of items and its tab. Showing a page
// refreshes its price and its grid.
#pragma once
#include "platform/core/object.h"

class ShopGridConfig;
class ButtonSelection;

class ShopPagesData : public puff::Behaviour {
    PUFF_TYPE(ShopPagesData)
public:
    puff::Ref<puff::SceneObject> Button;  // authored, may be absent
    puff::Ref<puff::SceneObject> Grid;    // authored
    puff::Ref<ShopGridConfig> GridData;   // authored
    puff::Ref<ButtonSelection> PageButton;

    virtual void SetActive(bool active);
    virtual void RefreshPage() {}

    static void describe(puff::Schema<ShopPagesData>& s);
};
