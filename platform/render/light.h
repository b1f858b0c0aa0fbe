// The sun of the scene: light travelling along its object's forward axis, with a colour, a
// strength and the ambient light that keeps shaded sides bright.
#pragma once
#include "platform/core/object.h"
#include "platform/render/render_frame.h"

namespace puff {

class DirectionalLight final : public Component {
    PUFF_TYPE(DirectionalLight)
public:
    static void describe(Schema<DirectionalLight>& s);

    // Defaults for the bright casual look: shaded sides stay light, lit sides just reach white.
    static constexpr Color kColor{1.0f, 0.98f, 0.94f, 1.0f};
    static constexpr float kIntensity = 0.5f;
    static constexpr Color kAmbient{0.62f, 0.64f, 0.7f, 1.0f};

    Color color = kColor;
    float intensity = kIntensity;
    Color ambient = kAmbient;

    RenderLight toRenderLight() const;
    // The defaults above, travelling along `direction`.
    static RenderLight defaultLight(Vec3 direction);
};

}  // namespace puff
