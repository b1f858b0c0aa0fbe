/*
 * Packs a direction, colour, strength and ambient into a RenderLight, either from the component
 * and its transform or from the built-in defaults. Colours lose their alpha on the way.
 */
#include "platform/render/light.h"

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(DirectionalLight, Component)

void DirectionalLight::describe(Schema<DirectionalLight>& s) {
    s.field("color", &DirectionalLight::color)
        .field("intensity", &DirectionalLight::intensity)
        .field("ambient", &DirectionalLight::ambient);
}

RenderLight DirectionalLight::defaultLight(Vec3 direction) {
    RenderLight l;
    const Vec3 f = safeNormalize(direction);
    // A zero vector has no direction to give, so RenderLight's own initial one stays.
    if (f != Vec3(0)) l.direction = f;
    l.color = Vec3(kColor.r, kColor.g, kColor.b);
    l.intensity = kIntensity;
    l.ambient = Vec3(kAmbient.r, kAmbient.g, kAmbient.b);
    return l;
}

RenderLight DirectionalLight::toRenderLight() const {
    RenderLight l;
    const Vec3 f = safeNormalize(transform().forward());
    // As in defaultLight(), a zero forward axis leaves the initial direction in place.
    if (f != Vec3(0)) l.direction = f;
    l.color = Vec3(color.r, color.g, color.b);
    l.intensity = intensity;
    l.ambient = Vec3(ambient.r, ambient.g, ambient.b);
    return l;
}

}  // namespace puff
