/*
 * Compares the coin balance with MoneyCost and shows one of two button objects to match. It does
 * not watch the balance, so whoever changes the coins or MoneyCost calls RefreshData afterwards,
 * as ShopPageDataCammon does.
 */
#include "game/shop/ButonNoMoneySwither.h"

#include "game/shop/ShopPageDataCammon.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(ButonNoMoneySwither, puff::Behaviour)

void ButonNoMoneySwither::describe(puff::Schema<ButonNoMoneySwither>& s) {
    s.field("NormalButton", &ButonNoMoneySwither::NormalButton)
        .field("NoMoneyButton", &ButonNoMoneySwither::NoMoneyButton)
        .field("PriceNormalTxt", &ButonNoMoneySwither::PriceNormalTxt)
        .field("PriceNoMoneyTxt", &ButonNoMoneySwither::PriceNoMoneyTxt)
        .field("MoneyCost", &ButonNoMoneySwither::MoneyCost)
        .op("RefreshData", &ButonNoMoneySwither::RefreshData);
}

void ButonNoMoneySwither::RefreshData() {
    // A balance equal to the price is enough: 1000 coins buy at 1000, 999 do not.
    const bool affordable = GamePrefs::GetCoins() >= MoneyCost;
    if (NormalButton) NormalButton->setActive(affordable);
    if (NoMoneyButton) NoMoneyButton->setActive(!affordable);
    // A page with nothing left to buy shows no number.
    const std::string label = MoneyCost == ShopPageDataCammon::kNoPrice ? "-" : std::to_string(MoneyCost);
    for (puff::Text* t : {PriceNormalTxt.get(), PriceNoMoneyTxt.get()})
        if (t) t->setText(label);
}
