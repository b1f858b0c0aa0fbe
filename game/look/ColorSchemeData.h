// A level's look: the sky gradient behind the camera, the material of the background houses
// and the shared materials to recolour. Levels of one group share a scheme.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/material_library.h"

namespace puff {
class Renderer;
}

// How different two colours look: the distance of their CIE L*a*b* values (sRGB in, D65),
// 0 for the same colour, about 2 the least a careful eye tells apart, 100 black from white.
float ColourDifference(const puff::Color& a, const puff::Color& b);
// The least difference between a scheme's "Road" and "Ground" colours for the road to stand out
// from the ground at a glance on a phone.
inline constexpr float kRoadGroundContrast = 25;

// One shared material (by name) and its new main colour.
struct MaterianChangRuntime {
    PUFF_STRUCT(MaterianChangRuntime)
    static void describe(puff::Schema<MaterianChangRuntime>& s);
    std::string mat;
    puff::Color newColor;
};

class ColorSchemeData final : public puff::Component {
    PUFF_TYPE(ColorSchemeData)
public:
    puff::Gradient CameraGradient;
    puff::MaterialDesc BGHouseMat;
    std::vector<MaterianChangRuntime> MaterialsRuntime;

    static void describe(puff::Schema<ColorSchemeData>& s);
};

// Marks an object whose mesh renderers take the scheme's background material.
class ColorSetterMaterial final : public puff::Behaviour {
    PUFF_TYPE(ColorSetterMaterial)
public:
    // Every mesh renderer in the object's active hierarchy gets mat.
    void Set(const puff::MaterialRef& mat);
    // renderer gets mat; without one, the mesh renderer on this object if it has one.
    void Set(const puff::MaterialRef& mat, puff::Renderer* renderer);

    static void describe(puff::Schema<ColorSetterMaterial>&) {}
};

// Marks a camera whose sky the scheme sets; it does nothing itself.
class ColorSetterCameraGradient final : public puff::Behaviour {
    PUFF_TYPE(ColorSetterCameraGradient)
public:
    static void describe(puff::Schema<ColorSetterCameraGradient>&) {}
};

// Applies its scheme when the level starts (SetOnPlay) or when Set is called.
class ColorSchemeSetter final : public puff::Behaviour {
    PUFF_TYPE(ColorSchemeSetter)
public:
    bool SetOnPlay = true;
    puff::Ref<ColorSchemeData> curentData;

    void Set();

    static void describe(puff::Schema<ColorSchemeSetter>& s);

protected:
    void onStart() override {
        if (SetOnPlay) Set();
    }
};
