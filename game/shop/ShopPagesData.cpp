/*
 * Shows or hides a shop page by switching its button, grid and tab together.
 */
#include "game/shop/ShopPagesData.h"

#include "game/shop/ButtonSelection.h"
#include "game/shop/ShopGridConfig.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(ShopPagesData, puff::Behaviour)

void ShopPagesData::describe(puff::Schema<ShopPagesData>& s) {
    s.field("Button", &ShopPagesData::Button)
        .field("Grid", &ShopPagesData::Grid)
        .field("GridData", &ShopPagesData::GridData)
        .field("PageButton", &ShopPagesData::PageButton);
}

void ShopPagesData::SetActive(bool active) {
    // Runs only when showing, before the objects switch on; the grid refresh at the end runs on
    // hiding too.
    if (active) RefreshPage();
    if (Button) Button->setActive(active);
    if (Grid) Grid->setActive(active);
    if (PageButton) PageButton->SetSelected(active);
    if (GridData) GridData->RefreshOll();
}
