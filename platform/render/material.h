// Surface description of a drawn piece: colour, texture, named floats and how it is lit.
// Materials are shared by reference (MaterialRef); clone() gives an object its own copy so a
// change to it leaves every other user alone.
#pragma once
#include "platform/render/texture.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace puff {

class Material;
using MaterialRef = std::shared_ptr<Material>;

enum class Shading {
    Soft,   // wrapped (half-Lambert) light over smooth normals: the default casual look
    Flat,   // the same light per face, for a faceted low-poly look
    Unlit,  // the plain colour, for backdrops and effects
};

class Material {
public:
    // Float read by the shader: how far a material with useGlobalColor is filled with the
    // global fill colour (0..1, clamped when drawn; 1 when absent).
    static constexpr std::string_view ChangeFloat = "_Change";

    std::string name;
    glm::vec4 color{1.0f};
    TextureRef texture;  // null: plain colour
    Shading shading = Shading::Soft;
    bool transparent = false;  // alpha-blended and drawn after all opaque pieces
    // Fills the surface with the global "_ColorMainGl" × "_MainTexGl" by that colour's alpha
    // times "_Change": how the game tints enemies with the chosen projectile skin.
    bool useGlobalColor = false;
    std::map<std::string, float, std::less<>> floats;

    static MaterialRef create(std::string name = {}, glm::vec4 color = glm::vec4(1.0f));
    // A per-object copy with the same values (texture shared, it is read-only here).
    MaterialRef clone() const;

    void setFloat(std::string_view key, float value);
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    bool hasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
};

}  // namespace puff
