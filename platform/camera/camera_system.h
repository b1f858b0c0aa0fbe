// Places main cameras at their live virtual camera in the engine's Camera phase, after the
// late frame ticks (where the camera rig turns). Create it after the Engine and destroy it
// before; without it cameras stay where they are.
#pragma once
#include "platform/core/engine.h"

namespace puff {

class CameraBrain;

class CameraSystem {
public:
    explicit CameraSystem(Engine& engine);
    ~CameraSystem();
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    static CameraSystem* instance();
    void update(float gameDelta, float realDelta);

private:
    Engine& engine_;
    HookHandle hook_;
    CameraSystem* previous_ = nullptr;
};

// Registers the camera component types for data files.
void registerCameraTypes();

namespace detail {
void addBrain(CameraBrain& b);
void removeBrain(CameraBrain& b);
}  // namespace detail

}  // namespace puff
