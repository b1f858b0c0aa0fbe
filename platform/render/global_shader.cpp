/*
 * Keeps three process-wide tables of named colours, textures and floats, created on first use.
 * Setters write through put(), and getters answer with a fallback for an absent name without
 * adding an entry.
 */
#include "platform/render/global_shader.h"

#include <map>
#include <string>

namespace puff {

namespace {

struct Globals {
    std::map<std::string, glm::vec4, std::less<>> colors;
    std::map<std::string, TextureRef, std::less<>> textures;
    std::map<std::string, float, std::less<>> floats;
};

Globals& globals() {
    static Globals g;
    return g;
}

// Looks up by string_view through the transparent comparator, so a std::string key is built only
// when the name is new; overwriting a value copies no key.
template <class Map, class V>
void put(Map& map, std::string_view key, V&& value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = std::forward<V>(value);
    } else {
        map.emplace(std::string(key), std::forward<V>(value));
    }
}

}  // namespace

void GlobalShader::setColor(std::string_view name, glm::vec4 color) { put(globals().colors, name, color); }

glm::vec4 GlobalShader::color(std::string_view name) {
    auto& m = globals().colors;
    auto it = m.find(name);
    // Alpha 0 matters here: the fill is scaled by this colour's alpha, so a colour never set tints
    // nothing.
    return it != m.end() ? it->second : glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
}

void GlobalShader::setTexture(std::string_view name, TextureRef texture) {
    auto& m = globals().textures;
    // Erasing instead of storing null means a stored texture is never null, and texture() can
    // return what it finds unchecked.
    if (!texture) {
        auto it = m.find(name);
        if (it != m.end()) m.erase(it);
        return;
    }
    put(m, name, std::move(texture));
}

TextureRef GlobalShader::texture(std::string_view name) {
    auto& m = globals().textures;
    auto it = m.find(name);
    return it != m.end() ? it->second : Texture::white();
}

void GlobalShader::setFloat(std::string_view name, float value) { put(globals().floats, name, value); }

float GlobalShader::getFloat(std::string_view name, float fallback) {
    auto& m = globals().floats;
    auto it = m.find(name);
    return it != m.end() ? it->second : fallback;
}

// Assigning empty tables also drops the texture references they held.
void GlobalShader::reset() { globals() = Globals{}; }

}  // namespace puff
