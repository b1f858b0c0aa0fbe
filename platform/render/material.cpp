/*
 * Builds and copies shared materials and stores their named floats, searching by string_view so
 * that a key string is made only for a new name.
 */
#include "platform/render/material.h"

namespace puff {

MaterialRef Material::create(std::string name, glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

// Copying the texture pointer shares the picture, while the floats map is duplicated.
MaterialRef Material::clone() const { return std::make_shared<Material>(*this); }

void Material::setFloat(std::string_view key, float value) {
    auto it = floats.find(key);
    if (it != floats.end()) {
        it->second = value;
    } else {
        floats.emplace(std::string(key), value);
    }
}

float Material::getFloat(std::string_view key, float fallback) const {
    auto it = floats.find(key);
    return it != floats.end() ? it->second : fallback;
}

}  // namespace puff
