// Textures and UI sprites by name, for materials and images authored in data. A name is
// looked up among the ones registered from code, then as a picture file under the asset
// root ("textures/<name>.png" for materials, "sprites/<name>.png" for the UI), then among
// the shapes generated here (discs, rounded panels, stripes...). Unknown names give null:
// the colour alone is drawn, and the name is reported once.
#pragma once
#include "platform/render/texture.h"

#include <functional>
#include <string>
#include <string_view>

namespace puff {

class TextureLibrary {
public:
    // Material textures.
    static TextureRef texture(std::string_view name);
    // UI sprites.
    static TextureRef sprite(std::string_view name);

    static void addTexture(std::string name, TextureRef texture);
    static void addSprite(std::string name, TextureRef sprite);
    // A sprite drawn by `make` at its first look-up (when something draws it), not before:
    // pictures painted on the processor cost nothing in runs that never show them. A name
    // already known (added, looked up or given a source) keeps what it has.
    static void addSpriteSource(std::string name, std::function<TextureRef()> make);
    // Forgets everything looked up or added (tests; a new asset root).
    static void clear();

    // The built-in pictures: "white", "circle", "ring", "rounded", "panel", "button",
    // "checker", "stripes", "dots", "gradient", "vignette" (a soft
    // darkening of the edges, for screen-wide flashes), "star", "coin", "heart". Null for others.
    static TextureRef generated(std::string_view name);
};

}  // namespace puff
