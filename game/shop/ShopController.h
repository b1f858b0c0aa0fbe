// The root of the shop screen: fills the three pages from the skin catalogue, shows the
// common page first, switches pages on the tabs and closes the whole screen on back.
#pragma once
#include "platform/core/object.h"

class ShopPagesData;
class SyringeSkinData;

class ShopController final : public puff::Behaviour {
    PUFF_TYPE(ShopController)
public:
    static inline puff::Ref<ShopController> Instance;

    puff::Ref<ShopPagesData> PageCommon;  // authored
    puff::Ref<ShopPagesData> PageRare;    // authored
    puff::Ref<ShopPagesData> PageEpic;    // authored
    puff::Ref<SyringeSkinData> Skins;     // authored
    puff::Ref<ShopPagesData> CurentPage;

    void SetDataInPages();
    void EnablePage(ShopPagesData* pageType);
    void ClickedPage(int id);
    void ClickedBack();

    static void describe(puff::Schema<ShopController>& s);

protected:
    void onCreate() override { Instance = this; }
    void onStart() override { SetDataInPages(); }
};
