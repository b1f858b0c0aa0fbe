/*
 * Stores the sky's colour gradient as a component and converts it to backdrop keys on request.
 */
#include "platform/render/sky_gradient.h"

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(SkyGradient, Component)

void SkyGradient::describe(Schema<SkyGradient>& s) { s.field("gradient", &SkyGradient::gradient_); }

Gradient SkyGradient::defaultGradient() {
    Gradient g;
    g.keys = {
        {0.0f, Color(0.99f, 0.93f, 0.86f)}, {0.45f, Color(0.72f, 0.88f, 1.0f)}, {1.0f, Color(0.36f, 0.66f, 0.98f)}};
    return g;
}

SkyBackdrop toBackdrop(const Gradient& gradient) {
    SkyBackdrop b;
    // Keys keep their order, since SkyBackdrop::evaluate sorts them itself.
    for (const GradientKey& k : gradient.keys) b.keys.push_back({k.time, Vec3(k.color.r, k.color.g, k.color.b)});
    return b;
}

// The puff:: prefix is needed because the member function hides the free one.
SkyBackdrop SkyGradient::toBackdrop() const { return puff::toBackdrop(gradient_); }

}  // namespace puff
