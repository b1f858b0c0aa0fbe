// Materials as data names them. A named material is shared by every renderer that names it
// for the life of the process (recolouring it recolours them all, across scene loads); it is
// registered from code, read from "materials/<name>.json" under the asset root, or made from
// the first description that names it. A description without a name gives a material of
// its own.
#pragma once
#include "platform/core/math.h"
#include "platform/core/schema.h"
#include "platform/render/material.h"

#include <string>
#include <string_view>
#include <vector>

namespace puff {

// One authored named float of a material ("_Change": 0.3).
struct MaterialFloat {
    PUFF_STRUCT(MaterialFloat)
    static void describe(Schema<MaterialFloat>& s);
    std::string name;
    float value = 0;
};

// How data describes the material of one mesh piece.
struct MaterialDesc {
    PUFF_STRUCT(MaterialDesc)
    static void describe(Schema<MaterialDesc>& s);
    std::string material;  // shared material of this name; empty: a material of its own
    Color color{1, 1, 1, 1};
    std::string texture;           // texture name (see TextureLibrary); empty: plain colour
    std::string shading = "soft";  // "soft", "flat" or "unlit"
    bool useGlobalColor = false;   // filled with the global "_ColorMainGl" × "_MainTexGl"
    bool transparent = false;
    std::vector<MaterialFloat> floats;
};

// "soft", "flat", "unlit" (any case); false for anything else.
[[nodiscard]] bool parseShading(std::string_view text, Shading& out);

class MaterialLibrary {
public:
    // The shared material of that name: registered, else its file, else null.
    static MaterialRef find(std::string_view name);
    // The material a description stands for: the shared one it names (made from the
    // description when the name is new) or a fresh one of its own. `owner` names the
    // object in warnings about bad values.
    static MaterialRef resolve(const MaterialDesc& desc, std::string_view owner = {});
    static void add(MaterialRef material);  // under material->name
    static void clear();

    // A new material with the described values (shading names checked; bad ones warned).
    static MaterialRef make(const MaterialDesc& desc, std::string_view owner = {});
};

}  // namespace puff
