// A coin button of a shop page with two looks: the affordable one while the balance covers
// MoneyCost, the unaffordable one otherwise, with the price written on both.
#pragma once
#include "platform/core/object.h"

namespace puff {
class Text;
}

class ButonNoMoneySwither final : public puff::Behaviour {
    PUFF_TYPE(ButonNoMoneySwither)
public:
    puff::Ref<puff::SceneObject> NormalButton;   // authored
    puff::Ref<puff::SceneObject> NoMoneyButton;  // authored
    puff::Ref<puff::Text> PriceNormalTxt;        // authored, may be absent
    puff::Ref<puff::Text> PriceNoMoneyTxt;       // authored, may be absent
    int MoneyCost = 1000;

    void RefreshData();

    static void describe(puff::Schema<ButonNoMoneySwither>& s);

protected:
    void onEnable() override { RefreshData(); }
};
