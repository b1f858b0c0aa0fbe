// Sits on the main camera's object and puts it at the live virtual camera every frame,
// after the late frame ticks. A change of live camera is a cut unless blendTime is set, in
// which case the camera eases from where it was to the new camera's pose over that time.
// With no live virtual camera the camera is left where it is.
#pragma once
#include "platform/core/object.h"

namespace puff {

class VirtualCamera;

class CameraBrain : public Component {
    PUFF_TYPE(CameraBrain)
public:
    static void describe(Schema<CameraBrain>& s);

    float blendTime = 0;           // seconds; 0 cuts
    bool useUnscaledTime = false;  // damping and blends on real time

    VirtualCamera* liveCamera() const;
    bool isBlending() const { return blending_; }

    // One placement step; the camera system calls it in the Camera phase.
    void step(float gameDelta, float realDelta);

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Ref<VirtualCamera> live_;
    bool blending_ = false;
    float blendElapsed_ = 0;
    Vec3 fromPos_{0};
    Quat fromRot_{1, 0, 0, 0};
    float fromFov_ = 0;
};

}  // namespace puff
