// The colour gradient behind everything, usually on the camera: keys from the bottom of the
// screen (time 0) to the top (time 1). Colour schemes replace it while the game runs.
#pragma once
#include "platform/core/object.h"
#include "platform/render/sky_backdrop.h"

namespace puff {

class SkyGradient final : public Component {
    PUFF_TYPE(SkyGradient)
public:
    static void describe(Schema<SkyGradient>& s);

    const Gradient& gradient() const { return gradient_; }
    void setGradient(const Gradient& g) { gradient_ = g; }
    SkyBackdrop toBackdrop() const;

    // A soft blue day sky, for scenes that name none.
    static Gradient defaultGradient();

private:
    Gradient gradient_ = defaultGradient();
};

// Gradient keys (colours, alpha ignored) as backdrop keys.
SkyBackdrop toBackdrop(const Gradient& gradient);

}  // namespace puff
