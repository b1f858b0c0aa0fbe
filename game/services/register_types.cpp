/*
 * Hands the type descriptions of the analytics bridge, the interstitial wrapper, the impression
 * and press reporters and the rate-us behaviours to the type registry in one loop.
 */
#include "game/services/register_types.h"

#include "game/services/AdsController.h"
#include "game/services/ClickInvoke.h"
#include "game/services/ImpresionSents.h"
#include "game/services/RateUsSettings.h"
#include "platform/core/schema.h"

void registerServicesGameTypes() {
    for (const puff::TypeInfo* t :
         {&ClickInvoke::staticType(), &AdsController::staticType(), &ImpresionSents::staticType(),
          &AdNotReadyClicked::staticType(), &RateUsSettings::staticType(), &CeckRateUs::staticType(),
          &TestRateUs::staticType()})
        puff::TypeRegistry::add(*t);
}
