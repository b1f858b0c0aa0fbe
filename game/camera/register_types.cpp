#include "game/camera/register_types.h"

#include "game/camera/CameraController.h"
#include "game/camera/CameraInstace.h"
#include "game/camera/CameraSwitcher.h"
#include "game/camera/SlowMouSetter.h"
#include "platform/core/schema.h"

// Hands the static type record of each camera behaviour to the type registry; a new behaviour in
// this folder needs its own entry in the list.
void registerCameraGameTypes() {
    for (const puff::TypeInfo* t : {&CameraController::staticType(), &CameraInstace::staticType(),
                                    &CameraSwitcher::staticType(), &SlowMouSetter::staticType()})
        puff::TypeRegistry::add(*t);
}
