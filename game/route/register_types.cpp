#include "game/route/register_types.h"

#include "game/route/IObjective.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "game/route/SaveMeDamage.h"
#include "game/route/SaveMeObjective.h"
#include "game/route/ShootObjective.h"
#include "game/route/WinObjective.h"
#include "platform/core/schema.h"

void registerRouteGameTypes() {
    for (const puff::TypeInfo* t :
         {&IObjective::staticType(), &MovingArena::staticType(), &MovingController::staticType(),
          &WinObjective::staticType(), &ShootObjective::staticType(), &SaveMeObjective::staticType(),
          &SaveMeDamage::staticType()})
        puff::TypeRegistry::add(*t);
}
