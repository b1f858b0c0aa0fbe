// The look of a blast's reach: a see-through sphere that grows from the centre to the blast's
// radius when it is switched on, then goes.
#pragma once
#include "platform/core/object.h"

class BlastRadiusFlash final : public puff::Behaviour {
    PUFF_TYPE(BlastRadiusFlash)
public:
    // Of the blast it shows; the sphere's mesh is one unit across.
    float Radius = 3;
    float Duration = 0.35f;

    static void describe(puff::Schema<BlastRadiusFlash>& s);

protected:
    void onEnable() override;
};
