/*
 * Applies a colour scheme to a scene and measures how far apart two colours look.
 * ColorSchemeSetter::Set resolves the house material and hands it to the marked objects, gives the
 * gradient to the skies, then recolours shared materials by name. Last it compares the road and
 * ground colours through ColourDifference and logs a warning if they are too close; the colours
 * stay applied all the same.
 */
#include "game/look/ColorSchemeData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/sky_gradient.h"

PUFF_DEFINE(MaterianChangRuntime, void)
PUFF_DEFINE(ColorSchemeData, puff::Component)
PUFF_DEFINE(ColorSetterMaterial, puff::Behaviour)
PUFF_DEFINE(ColorSetterCameraGradient, puff::Behaviour)
PUFF_DEFINE(ColorSchemeSetter, puff::Behaviour)

void MaterianChangRuntime::describe(puff::Schema<MaterianChangRuntime>& s) {
    s.field("mat", &MaterianChangRuntime::mat).field("newColor", &MaterianChangRuntime::newColor);
}

void ColorSchemeData::describe(puff::Schema<ColorSchemeData>& s) {
    s.field("CameraGradient", &ColorSchemeData::CameraGradient)
        .field("BGHouseMat", &ColorSchemeData::BGHouseMat)
        .field("MaterialsRuntime", &ColorSchemeData::MaterialsRuntime);
}

void ColorSetterMaterial::Set(const puff::MaterialRef& mat) {
    std::vector<puff::MeshRenderer*> renderers;
    object().getAllInChildren(renderers, false);
    for (puff::MeshRenderer* r : renderers) Set(mat, r);
}

void ColorSetterMaterial::Set(const puff::MaterialRef& mat, puff::Renderer* renderer) {
    if (!renderer) renderer = get<puff::MeshRenderer>();
    // An empty material leaves the renderer with the one it has.
    if (renderer && mat) renderer->setSharedMaterial(mat);
}

void ColorSchemeSetter::describe(puff::Schema<ColorSchemeSetter>& s) {
    s.field("SetOnPlay", &ColorSchemeSetter::SetOnPlay)
        .field("curentData", &ColorSchemeSetter::curentData)
        .op("Set", &ColorSchemeSetter::Set);
}

namespace {

// Goes from sRGB to linear light, then to XYZ divided by the white point, then through the
// cube-root curve. White gives x, y and z of about 1, so L is 116 - 16 = 100 with a and b near 0.
// Alpha plays no part.
puff::Vec3 lab(const puff::Color& c) {
    auto linear = [](float v) {
        // A channel outside 0 to 1 counts as the nearer end, so 1.5 is measured as 1.
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    // Near black a straight line replaces the cube root. At 0 it gives 16/116, which makes L
    // exactly 116 * 16/116 - 16 = 0.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

}  // namespace

float ColourDifference(const puff::Color& a, const puff::Color& b) { return glm::length(lab(a) - lab(b)); }

void ColorSchemeSetter::Set() {
    const ColorSchemeData* data = curentData.get();
    if (!data) {
        puff::log::warn("ColorSchemeSetter on " + object().name + ": no colour scheme to apply");
        return;
    }
    PUFF_TRACE("colourScheme", {"name", data->object().name});
    puff::Scene& scene = *object().scene();
    // Resolved once ahead of the loop, so the marked objects are all handed the same material.
    const puff::MaterialRef house = puff::MaterialLibrary::resolve(data->BGHouseMat, data->object().name);
    for (ColorSetterMaterial* m : scene.findAll<ColorSetterMaterial>()) m->Set(house);
    for (puff::SkyGradient* sky : scene.findAll<puff::SkyGradient>()) sky->setGradient(data->CameraGradient);
    for (const MaterianChangRuntime& change : data->MaterialsRuntime) {
        // Shared materials: every object drawn with one changes, until it is reloaded.
        puff::MaterialRef m = puff::MaterialLibrary::find(change.mat);
        // The search below takes renderers of that material name, inactive ones included, and ends
        // at the first that yields a material; one that yields none does not stop it.
        if (!m) {
            // Not drawn yet: the renderers that name it make it as they describe it.
            for (puff::Renderer* r : scene.findAll<puff::Renderer>(true))
                if (r->material == change.mat && (m = r->sharedMaterial())) break;
        }
        // A name that is still not found costs only its own change; the loop goes on with the
        // rest.
        if (m) m->color = change.newColor.vec();
        else puff::log::warn("colour scheme " + data->object().name + ": no material named " + change.mat);
    }
    // If a name is listed twice the last entry wins, in step with the loop above, where the later
    // colour overwrites the earlier. The pointers refer into MaterialsRuntime, so the list must
    // not change before the check.
    const MaterianChangRuntime *road = nullptr, *ground = nullptr;
    for (const MaterianChangRuntime& change : data->MaterialsRuntime) {
        if (change.mat == "Road") road = &change;
        if (change.mat == "Ground") ground = &change;
    }
    // Checked only when the scheme lists both names. Two greys with L of 50 and 70 differ by about
    // 20, below the limit of 25, and bring the warning.
    if (road && ground && ColourDifference(road->newColor, ground->newColor) < kRoadGroundContrast)
        puff::log::warn("colour scheme " + data->object().name + ": the road hardly stands out from the ground");
}
