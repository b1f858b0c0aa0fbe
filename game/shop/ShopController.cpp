/*
 * Copies the skin lists of the catalogue into the grids of the three pages, then keeps one page
 * active at a time. SetDataInPages runs at start and ends by showing the common page; later
 * changes come from ClickedPage through EnablePage, which is the one place that updates
 * CurentPage.
 */
#include "game/shop/ShopController.h"

#include "game/shop/ShopGridConfig.h"
#include "game/shop/ShopPagesData.h"
#include "game/shop/SyringeSkinData.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(ShopController, puff::Behaviour)

void ShopController::describe(puff::Schema<ShopController>& s) {
    s.field("PageCommon", &ShopController::PageCommon)
        .field("PageRare", &ShopController::PageRare)
        .field("PageEpic", &ShopController::PageEpic)
        .field("Skins", &ShopController::Skins)
        .field("CurentPage", &ShopController::CurentPage)
        .op("ClickedPage", &ShopController::ClickedPage)
        .op("ClickedBack", &ShopController::ClickedBack);
}

void ShopController::SetDataInPages() {
    const SyringeSkinData* skins = Skins.get();
    if (!skins) puff::log::warn("ShopController on '" + object().name + "': no skin catalogue; the pages stay empty");
    // Pairs each page with its list. Without a catalogue the lists are null and the loop skips the
    // grids, but the common page is still shown.
    const std::pair<ShopPagesData*, const std::vector<puff::Ref<SyringaSkinData>>*> pages[] = {
        {PageCommon.get(), skins ? &skins->CamonSkins : nullptr},
        {PageRare.get(), skins ? &skins->RareSkins : nullptr},
        {PageEpic.get(), skins ? &skins->EpicSkins : nullptr}};
    for (auto [page, list] : pages) {
        if (!page || !page->GridData || !list) continue;
        // The grid gets its own copy of the list, and Set must follow, as it fills the cells from
        // it.
        page->GridData->Syrings = *list;
        page->GridData->Set();
    }
    EnablePage(PageCommon.get());
}

void ShopController::EnablePage(ShopPagesData* pageType) {
    // Pressing the tab of the page already shown does nothing, so it is not switched off and on
    // again.
    if (!pageType || pageType == CurentPage.get()) return;
    if (ShopPagesData* old = CurentPage.get()) old->SetActive(false);
    pageType->SetActive(true);
    CurentPage = pageType;
}

void ShopController::ClickedPage(int id) {
    switch (id) {
        case 0: EnablePage(PageCommon.get()); break;
        case 1: EnablePage(PageRare.get()); break;
        case 2: EnablePage(PageEpic.get()); break;
        default: break;
    }
}

void ShopController::ClickedBack() {
    if (puff::Scene* s = scene()) s->destroy(object());
}
