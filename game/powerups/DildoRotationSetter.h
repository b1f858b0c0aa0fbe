// Turns its object, every frame, so that its back faces the hit-box surface found just behind
// its two probe points (it keeps its rotation while either probe finds nothing).
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

class DildoRotationSetter final : public puff::Behaviour {
    PUFF_TYPE(DildoRotationSetter)
public:
    puff::Ref<puff::SceneObject> FirstPoint;
    puff::Ref<puff::SceneObject> SecondPoint;

    void CheckInvirtire();
    void LookAtPoint(puff::Vec3 Point);

    static void describe(puff::Schema<DildoRotationSetter>& s);

protected:
    void onFrame() override { CheckInvirtire(); }
};
