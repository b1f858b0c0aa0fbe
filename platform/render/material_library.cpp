/*
 * Turns material descriptions into shared Material objects and keeps them by name. resolve() is
 * the widest path: it asks find(), which looks in the map and then for a JSON file, and falls back
 * to make() with the given description. Files go through the same make() once their keys and types
 * are checked. Everyone asking for one name gets the same object, so a change to it shows
 * everywhere unless the user clones it first.
 */
#include "platform/render/material_library.h"

#include "platform/core/log.h"
#include "platform/core/value_type.h"
#include "platform/data/assets.h"
#include "platform/render/texture_library.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace puff {

PUFF_DEFINE(MaterialFloat, void)
PUFF_DEFINE(MaterialDesc, void)

void MaterialFloat::describe(Schema<MaterialFloat>& s) {
    s.field("name", &MaterialFloat::name).field("value", &MaterialFloat::value);
}

void MaterialDesc::describe(Schema<MaterialDesc>& s) {
    s.field("material", &MaterialDesc::material)
        .field("color", &MaterialDesc::color)
        .field("texture", &MaterialDesc::texture)
        .field("shading", &MaterialDesc::shading)
        .field("useGlobalColor", &MaterialDesc::useGlobalColor)
        .field("transparent", &MaterialDesc::transparent)
        .field("floats", &MaterialDesc::floats);
}

// Ignores case, so "Flat" and "FLAT" both work. On an unknown word `out` is left untouched and
// false comes back.
bool parseShading(std::string_view text, Shading& out) {
    std::string t(text);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "soft") out = Shading::Soft;
    else if (t == "flat") out = Shading::Flat;
    else if (t == "unlit") out = Shading::Unlit;
    else return false;
    return true;
}

namespace {

// Created on first use; the transparent comparator lets find() search by string_view without
// building a string.
std::map<std::string, MaterialRef, std::less<>>& shared() {
    static std::map<std::string, MaterialRef, std::less<>> m;
    return m;
}

// Reads "materials/<name>.json"; null (with the file and the problem logged) when refused.
MaterialRef loadFile(std::string_view name) {
    const std::string path = data::assetRoot() + "/materials/" + std::string(name) + ".json";
    std::error_code ec;
    // A missing file is no error and logs nothing, since a material may be described in the
    // caller's data alone. A failed file system query counts as missing too.
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which the check below refuses
    // together with anything but an object.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    const auto fail = [&](const std::string& what) {
        log::error(path + ": " + what);
        return MaterialRef{};
    };
    if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object describing a material");
    MaterialDesc d;
    // The name comes from the file name; a "material" key inside the file would be refused as
    // unknown.
    d.material = std::string(name);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "color") {
            if (!v.is_array() || (v.size() != 3 && v.size() != 4))
                return fail("\"color\": expected [r, g, b] or [r, g, b, a]");
            // Starting from ones makes alpha 1 when only three channels are given: [0.2, 0.4, 0.6]
            // reads as (0.2, 0.4, 0.6, 1).
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) return fail("\"color\": channels must be numbers");
                c[i] = v[i].get<float>();
            }
            d.color = Color(c[0], c[1], c[2], c[3]);
        } else if (key == "texture" || key == "shading") {
            if (!v.is_string()) return fail("\"" + key + "\": expected a string");
            (key == "texture" ? d.texture : d.shading) = v.get<std::string>();
        } else if (key == "useGlobalColor" || key == "transparent") {
            if (!v.is_boolean()) return fail("\"" + key + "\": expected true or false");
            (key == "transparent" ? d.transparent : d.useGlobalColor) = v.get<bool>();
        } else if (key == "floats") {
            if (!v.is_object()) return fail("\"floats\": expected an object of name: number");
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) return fail("\"floats/" + f.key() + "\": expected a number");
                d.floats.push_back({f.key(), f.value().get<float>()});
            }
        } else {
            // Refusing unknown keys turns a misspelt one into a logged error instead of a setting
            // that quietly does nothing.
            return fail("unknown key \"" + key + "\"");
        }
    }
    Shading unused;
    // Checked here so that a bad word refuses the file; make() would only warn and carry on with
    // soft. The parsed value is dropped because make() parses it again.
    if (!parseShading(d.shading, unused)) return fail("\"shading\": expected \"soft\", \"flat\" or \"unlit\"");
    return MaterialLibrary::make(d);
}

}  // namespace

// Builds a new material each time and stores it nowhere. `owner` serves only to name the source in
// the warning.
MaterialRef MaterialLibrary::make(const MaterialDesc& d, std::string_view owner) {
    MaterialRef m = Material::create(d.material, d.color.vec());
    if (!parseShading(d.shading, m->shading)) {
        log::warn((owner.empty() ? std::string("material") : std::string(owner)) + ": unknown shading \"" + d.shading +
                  "\" (expected soft, flat or unlit); using soft");
        m->shading = Shading::Soft;
    }
    if (!d.texture.empty()) m->texture = TextureLibrary::texture(d.texture);
    m->useGlobalColor = d.useGlobalColor;
    // A see-through colour forces blending even when the flag is off: alpha 0.5 gives a
    // transparent material, while alpha 1 leaves the choice to the flag.
    m->transparent = d.transparent || d.color.a < 1.0f;
    for (const MaterialFloat& f : d.floats) m->setFloat(f.name, f.value);
    return m;
}

MaterialRef MaterialLibrary::find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& s = shared();
    if (auto it = s.find(name); it != s.end()) return it->second;
    MaterialRef m = loadFile(name);
    // Only successes are stored, so a name with no usable file is looked up on disk again at each
    // call, and a broken file logs its problem each time.
    if (m) s.emplace(std::string(name), m);
    return m;
}

// A name that is already known, or has a valid file, wins outright: the other fields of `d` are
// then ignored, not merged. An unnamed description gets a private material on every call.
MaterialRef MaterialLibrary::resolve(const MaterialDesc& d, std::string_view owner) {
    if (d.material.empty()) return make(d, owner);
    if (MaterialRef m = find(d.material)) return m;
    MaterialRef m = make(d, owner);
    // Storing the fallback makes the first description of a name the one that counts. If two
    // objects describe "wall" as red and then blue, and no file exists, both get the red one.
    shared().emplace(d.material, m);
    return m;
}

void MaterialLibrary::add(MaterialRef material) {
    // Replaces an entry of the same name, but holders of the old material keep it; only later
    // lookups see the new one. Null is ignored.
    if (material) shared()[material->name] = std::move(material);
}

// Materials still referenced elsewhere live on; the next lookup of their name reads the file again
// and yields a separate object.
void MaterialLibrary::clear() { shared().clear(); }

}  // namespace puff
