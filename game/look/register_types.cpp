/*
 * Adds the type descriptions of the colour scheme classes and the runtime helpers to the type
 * registry in one pass.
 */
#include "game/look/register_types.h"

#include "game/look/ColorSchemeData.h"
#include "game/look/RuntimeHelpers.h"
#include "platform/core/schema.h"

void registerLookGameTypes() {
    // A further look type has to be listed here to be registered by this call.
    for (const puff::TypeInfo* t :
         {&ColorSchemeData::staticType(), &ColorSetterMaterial::staticType(), &ColorSetterCameraGradient::staticType(),
          &ColorSchemeSetter::staticType(), &SetBlendShapeGm::staticType(), &SetPositionGm::staticType(),
          &SimpleSetter::staticType(), &UpdateMaterialChange::staticType(), &GlobalTextureSetterTest::staticType(),
          &ParticleDestroy::staticType(), &TimeDelayedEvent::staticType()})
        puff::TypeRegistry::add(*t);
}
