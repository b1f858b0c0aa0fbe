// The process-wide handle on the main camera, which the aiming reads its view rays from.
#pragma once
#include "platform/core/object.h"

namespace puff {
class Camera;
}

class CameraInstace final : public puff::Behaviour {
    PUFF_TYPE(CameraInstace)
public:
    static inline puff::Ref<CameraInstace> Instance;

    puff::Ref<puff::Camera> main;  // authored

    // The main camera: `main`, else a camera on this object; null when there is no live
    // handle or neither exists.
    static puff::Camera* Main();

    static void describe(puff::Schema<CameraInstace>& s);

protected:
    void onCreate() override;
};
