#include "game/route/register_types.h"

#include "game/route/Boat.h"
#include "game/route/ChangeRoad.h"
#include "game/route/FillBar.h"
#include "game/route/FinishDamagiable.h"
#include "game/route/IObjective.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "game/route/PlayerTriggerSpeedSetter.h"
#include "game/route/RoadInformation.h"
#include "game/route/RoadSign.h"
#include "game/route/SaveMeDamage.h"
#include "game/route/SaveMeObjective.h"
#include "game/route/SetToNeededRoadPoint.h"
#include "game/route/ShootObjective.h"
#include "game/route/WinObjective.h"
#include "game/shooting/ShootingHooks.h"
#include "platform/core/schema.h"

void registerRouteGameTypes() {
    for (const puff::TypeInfo* t :
         {&IObjective::staticType(), &MovingArena::staticType(), &MovingController::staticType(),
          &WinObjective::staticType(), &ShootObjective::staticType(), &SaveMeObjective::staticType(),
          &SaveMeDamage::staticType(), &RoadSign::staticType(), &RoadInformation::staticType(),
          &ChangeRoad::staticType(), &SetToNeededRoadPoint::staticType(), &PlayerTriggerSpeedSetter::staticType(),
          &Boat::staticType(), &BoatExitTriger::staticType(), &FinishDamagiable::staticType(), &FillBar::staticType(),
          &FilbarInGameHelper::staticType(), &FinishPlace::staticType()})
        puff::TypeRegistry::add(*t);
    // A syringe touching a boat: the boat takes it only once the player has reached the boat's
    // arena; before that the syringe flies on as if the boat were not there.
    ShootingHooks::FindBoat = [](puff::SceneObject& o) -> IDamagiable* {
        Boat* boat = o.get<Boat>();
        return boat && boat->IsActiveToDamage ? boat : nullptr;
    };
}
