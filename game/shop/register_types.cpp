/*
 * Adds the type record of each listed shop data class and behaviour to the type registry, then
 * fills the ArmShooter slot with a function that hands a shooter to the current skin setter.
 * Registration touches only static type records and that slot, so no setter has to exist yet when
 * it runs.
 */
#include "game/shop/register_types.h"

#include "game/shooting/ShootingHooks.h"
#include "game/shop/ButonNoMoneySwither.h"
#include "game/shop/ButtonSelection.h"
#include "game/shop/MaterialButtonSetter.h"
#include "game/shop/PriceData.h"
#include "game/shop/ScroolHelper.h"
#include "game/shop/ShopController.h"
#include "game/shop/ShopGridConfig.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopItemEpic.h"
#include "game/shop/ShopPageDataCammon.h"
#include "game/shop/ShopPageEpic.h"
#include "game/shop/ShopPageRare.h"
#include "game/shop/ShopPagesData.h"
#include "game/shop/ShopUIRescaller.h"
#include "game/shop/SkinEtryButton.h"
#include "game/shop/SyringaSkinData.h"
#include "game/shop/SyringeSkinData.h"
#include "game/shop/SyringeSkinSetter.h"
#include "game/shop/UnlockRandomAnim.h"
#include "platform/core/schema.h"

void registerShopGameTypes() {
    for (const puff::TypeInfo* t :
         {&SyringaSkinData::staticType(), &SyringeSkinData::staticType(), &PriceData::staticType(),
          &SyringeSkinSetter::staticType(), &ShopController::staticType(), &ShopPagesData::staticType(),
          &ShopPageDataCammon::staticType(), &ShopPageRare::staticType(), &ShopPageEpic::staticType(),
          &ShopGridConfig::staticType(), &ShopItem::staticType(), &ShopItemEpic::staticType(),
          &UnlockRandomAnim::staticType(), &UI::ScroolHelper::staticType(), &SkinEtryButton::staticType(),
          &ButonNoMoneySwither::staticType(), &ButtonSelection::staticType(), &ShopUIRescaller::staticType(),
          &MaterialButtonSetter::staticType()})
        puff::TypeRegistry::add(*t);
    // Instance is read on each call and not captured, so a setter that appears after registration
    // is still found. Without one the function returns false and leaves the shooter untouched;
    // true means Set was called.
    ShootingHooks::ArmShooter = [](ShootController& shooter) {
        if (!SyringeSkinSetter::Instance) return false;
        SyringeSkinSetter::Instance->Set(shooter);
        return true;
    };
}
