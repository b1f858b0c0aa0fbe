#include "game/shop/register_types.h"

#include "game/shooting/ShootingHooks.h"
#include "game/shop/PriceData.h"
#include "game/shop/SyringaSkinData.h"
#include "game/shop/SyringeSkinData.h"
#include "game/shop/SyringeSkinSetter.h"
#include "platform/core/schema.h"

void registerShopGameTypes() {
    for (const puff::TypeInfo* t : {&SyringaSkinData::staticType(), &SyringeSkinData::staticType(),
                                    &PriceData::staticType(), &SyringeSkinSetter::staticType()})
        puff::TypeRegistry::add(*t);
    ShootingHooks::ArmShooter = [](ShootController& shooter) {
        if (!SyringeSkinSetter::Instance) return false;
        SyringeSkinSetter::Instance->Set(shooter);
        return true;
    };
}
