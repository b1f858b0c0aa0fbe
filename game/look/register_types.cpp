#include "game/look/register_types.h"

#include "game/look/ColorSchemeData.h"
#include "platform/core/schema.h"

void registerLookGameTypes() {
    for (const puff::TypeInfo* t : {&ColorSchemeData::staticType(), &ColorSetterMaterial::staticType(),
                                    &ColorSetterCameraGradient::staticType(), &ColorSchemeSetter::staticType()})
        puff::TypeRegistry::add(*t);
}
