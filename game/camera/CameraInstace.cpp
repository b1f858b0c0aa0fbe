#include "game/camera/CameraInstace.h"

#include "game/shooting/ShootingHooks.h"
#include "platform/camera/camera.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(CameraInstace, puff::Behaviour)

void CameraInstace::describe(puff::Schema<CameraInstace>& s) { s.field("main", &CameraInstace::main); }

void CameraInstace::onCreate() {
    Instance = this;
    // The aiming takes its camera from here (and its scene's main camera while this is null).
    ShootingHooks::MainCamera = [] { return CameraInstace::Main(); };
}

puff::Camera* CameraInstace::Main() {
    CameraInstace* self = Instance.get();
    if (!self) return nullptr;
    if (puff::Camera* c = self->main.get()) return c;
    return self->get<puff::Camera>();
}
