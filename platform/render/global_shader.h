// Shader values shared by every material for the life of the process, such as the enemy fill
// colour "_ColorMainGl" and texture "_MainTexGl" set from the chosen projectile skin.
#pragma once
#include "platform/render/texture.h"

#include <glm/glm.hpp>

#include <string_view>

namespace puff {

class GlobalShader {
public:
    static constexpr std::string_view MainColor = "_ColorMainGl";
    static constexpr std::string_view MainTexture = "_MainTexGl";

    static void setColor(std::string_view name, glm::vec4 color);
    // (1, 1, 1, 0) for a name never set.
    static glm::vec4 color(std::string_view name);
    // A null texture clears the entry; reading it then gives the white 1×1 texture.
    static void setTexture(std::string_view name, TextureRef texture);
    static TextureRef texture(std::string_view name);
    static void setFloat(std::string_view name, float value);
    static float getFloat(std::string_view name, float fallback = 0.0f);
    // Forgets every value (tests start from a clean slate).
    static void reset();
};

}  // namespace puff
