/*
 * Passes the static type object of each listed prop class to the type registry in one loop, so a
 * new prop class of this group needs its own entry in the list.
 */
#include "game/props/register_types.h"

#include "game/props/AddForceOnTriger.h"
#include "game/props/Armor.h"
#include "game/props/CharacterTrigerEnterEvent.h"
#include "game/props/DestructableUmflabile.h"
#include "game/props/PathBuilding.h"
#include "game/props/PiggyCoinBonus.h"
#include "game/props/TNT.h"
#include "platform/core/schema.h"

void registerPropsGameTypes() {
    // The list holds addresses, so the loop makes no copy of a type object.
    for (const puff::TypeInfo* t :
         {&DestructableUmflabile::staticType(), &TNT::staticType(), &Armor::staticType(), &PiggyCoinBonus::staticType(),
          &AddForceOnTriger::staticType(), &CharacterTrigerEnterEvent::staticType(), &PlatformHelper::staticType(),
          &SplineBuilderBase::staticType(), &CreateSplineFromArena::staticType(), &CreateSplineFromRoof::staticType()})
        puff::TypeRegistry::add(*t);
}
