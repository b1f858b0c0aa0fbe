/*
 * Hands the type descriptions of the camera group's behaviours to the type registry in one loop; a
 * new behaviour joins by being added to the list.
 */
#include "game/run/register_camera_types.h"

#include "game/run/CameraController.h"
#include "game/run/CameraInstace.h"
#include "game/run/CameraSwitcher.h"
#include "game/run/SlowMouSetter.h"
#include "platform/core/schema.h"

void registerCameraGameTypes() {
    for (const puff::TypeInfo* t : {&CameraController::staticType(), &CameraInstace::staticType(),
                                    &CameraSwitcher::staticType(), &SlowMouSetter::staticType()})
        puff::TypeRegistry::add(*t);
}
