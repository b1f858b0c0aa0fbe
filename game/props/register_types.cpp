#include "game/props/register_types.h"

#include "game/props/DestructableUmflabile.h"
#include "game/props/TNT.h"
#include "platform/core/schema.h"

void registerPropsGameTypes() {
    for (const puff::TypeInfo* t : {&DestructableUmflabile::staticType(), &TNT::staticType()})
        puff::TypeRegistry::add(*t);
}
