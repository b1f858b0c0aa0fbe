/*
 * Keeps a process-wide handle to the latest switcher created and turns listed camera objects on or
 * off by index.
 */
#include "game/camera/CameraSwitcher.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(CameraSwitcher, puff::Behaviour)

void CameraSwitcher::describe(puff::Schema<CameraSwitcher>& s) {
    s.field("Cameras", &CameraSwitcher::Cameras).op("SetCamera", &CameraSwitcher::SetCamera);
}

void CameraSwitcher::onCreate() { Instance = this; }

void CameraSwitcher::SetCamera(int id) {
    if (id < 0 || id >= static_cast<int>(Cameras.size())) return;
    puff::SceneObject* chosen = Cameras[static_cast<std::size_t>(id)].get();
    // The chosen camera goes on before the others go off, so the switch itself never passes
    // through a moment with none active.
    if (chosen) chosen->setActive(true);
    for (auto& entry : Cameras) {
        puff::SceneObject* cam = entry.get();
        // The chosen camera may be listed twice; it stays on.
        if (cam && cam != chosen) cam->setActive(false);
    }
}
