/*
 * Each step asks VirtualCamera::live() for the winner, has it update its own pose, then copies
 * that pose onto this object, mixed with a stored starting pose while a blend runs. Enabling and
 * disabling add the brain to and remove it from the list that CameraSystem::update walks to call
 * step. Field of view is written only when the object also has a Camera.
 */
#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(CameraBrain, Component)

void CameraBrain::describe(Schema<CameraBrain>& s) {
    s.field("blendTime", &CameraBrain::blendTime).field("useUnscaledTime", &CameraBrain::useUnscaledTime);
}

void CameraBrain::onEnable() { detail::addBrain(*this); }
void CameraBrain::onDisable() { detail::removeBrain(*this); }
void CameraBrain::onDestroy() { detail::removeBrain(*this); }

VirtualCamera* CameraBrain::liveCamera() const { return live_.get(); }

void CameraBrain::step(float gameDelta, float realDelta) {
    const float dt = useUnscaledTime ? realDelta : gameDelta;
    VirtualCamera* live = VirtualCamera::live();
    Camera* cam = object().get<Camera>();
    if (!live) {
        live_ = nullptr;
        blending_ = false;
        return;
    }
    Transform& self = transform();
    if (live != live_.get()) {
        // Must be read before live_ is replaced: with no previous camera, or a destroyed one, the
        // change is a cut even when blendTime is set.
        const bool hadOne = live_.alive();
        live_ = Ref<VirtualCamera>(live);
        live->updatePose(dt, true);
        blending_ = hadOne && blendTime > 0;
        if (blending_) {
            blendElapsed_ = 0;
            // The start is the pose on show, so a switch in mid-blend carries on from the mixed
            // pose without a jump.
            fromPos_ = self.position();
            fromRot_ = self.rotation();
            fromFov_ = cam ? cam->fieldOfView : 0;
        }
    } else {
        live->updatePose(dt, false);
    }

    const Transform& target = live->transform();
    Vec3 pos = target.position();
    Quat rot = target.rotation();
    float fov = live->fieldOfView > 0 ? live->fieldOfView : (cam ? cam->fieldOfView : 0);
    if (blending_) {
        blendElapsed_ += std::max(dt, 0.0f);
        float t = std::clamp(blendElapsed_ / blendTime, 0.0f, 1.0f);
        // Eases in and out: t = 0.25 gives s = 0.15625, t = 0.5 gives 0.5.
        float s = t * t * (3 - 2 * t);
        pos = fromPos_ + (pos - fromPos_) * s;
        rot = slerp(fromRot_, rot, s);
        if (cam) fov = fromFov_ + (fov - fromFov_) * s;
        if (t >= 1) blending_ = false;
    }
    self.setPositionAndRotation(pos, rot);
    if (cam && fov > 0) cam->fieldOfView = fov;
}

}  // namespace puff
