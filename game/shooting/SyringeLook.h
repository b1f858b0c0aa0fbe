// How a syringe reads on a phone screen. In flight it leaves a short streak of its fluid's
// colour behind it; once it sticks in something it grows (StuckScale, about its needle's tip)
// and tilts (StuckTilt) so that its barrel shows, not only the end of its plunger. Only the
// look changes: the colliders that stay with a stuck syringe keep their place and size.
#pragma once
#include "platform/core/object.h"
#include "platform/core/value_type.h"

namespace puff {
class ParticleEffect;
}

class SyringeLook final : public puff::Behaviour {
    PUFF_TYPE(SyringeLook)
public:
    float TrailWidth = 0.09f;            // metres at the syringe, thinning to nothing
    float TrailTime = 0.2f;              // seconds a point of the streak lasts
    puff::Color TrailColor{0, 0, 0, 0};  // alpha 0: the colour of the child named "Fluid"
    float StuckScale = 1.8f;
    float StuckTilt = 28;          // degrees, raising the plunger end
    puff::Vec3 Tip{0, 0, -0.34f};  // the needle's tip, in the syringe's own space

    bool Stuck() const { return stuck_; }
    bool TrailPlaying() const;

    static void describe(puff::Schema<SyringeLook>& s);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void startTrail();
    void applyStuckLook();
    puff::Color trailColour() const;

    puff::Ref<puff::ParticleEffect> trail_;
    puff::Vec3 last_{0};
    bool flying_ = false;
    bool stickPending_ = false;
    bool stuck_ = false;
};
