#include "platform/render/texture_library.h"

#include "platform/core/log.h"
#include "platform/data/assets.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace puff {

namespace {

struct Library {
    std::map<std::string, TextureRef, std::less<>> textures, sprites;
    std::map<std::string, std::function<TextureRef()>, std::less<>> spriteSources;
    std::set<std::string, std::less<>> reported;
};

Library& lib() {
    static Library l;
    return l;
}

float smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Whether an n×n picture reads the same mirrored left to right and top to bottom. Filtered
// with either wrap mode it then samples alike, down to the last mipmap level (n is a power of
// two): across an edge a repeated picture meets its other side, which is its own mirror image.
bool mirrorSymmetric(int n, const std::vector<uint8_t>& px) {
    const auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * static_cast<size_t>(n) + x) * 4]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (std::memcmp(at(x, y), at(n - 1 - x, y), 4) != 0 || std::memcmp(at(x, y), at(x, n - 1 - y), 4) != 0)
                return false;
    return true;
}

// Builds an n×n picture from a function of the pixel centre in -1..1 (y up) giving RGBA.
// Clamped pictures that are mirror symmetric are repeated instead, which draws the same
// pixels: one texture state for most of the UI's pictures and the tiled patterns (and the
// font atlas, see detail/ui_gl.h) means one shader for a software GL driver to compile where
// it would make one per state.
TextureRef paint(int n, const std::function<glm::vec4(glm::vec2)>& f, TextureWrap wrap = TextureWrap::Clamp) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * static_cast<size_t>(n) * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f,
                              1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(n) * 2.0f);
            const glm::vec4 c = glm::clamp(f(p), glm::vec4(0.0f), glm::vec4(1.0f));
            uint8_t* o = &px[(static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)) * 4];
            for (int i = 0; i < 4; ++i) o[i] = static_cast<uint8_t>(c[i] * 255.0f + 0.5f);
        }
    }
    if (wrap == TextureWrap::Clamp && mirrorSymmetric(n, px)) wrap = TextureWrap::Repeat;
    std::string unused;
    return Texture::fromPixels(n, n, std::move(px), unused, TextureOptions{TextureFilter::Linear, wrap, true});
}

// Coverage of a shape given its signed distance in pixels of a 128 picture (soft 1.5 px edge).
float cover(float signedDistance, float pixel) { return smooth01(0.5f - signedDistance / (1.5f * pixel)); }

float roundedBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float starDistance(glm::vec2 p) {
    // Five-pointed star: distance to the polygon through alternating outer and inner points.
    constexpr int Points = 10;
    float best = 1e9f;
    bool inside = false;
    for (int i = 0; i < Points; ++i) {
        const auto corner = [](int k) {
            const float a = glm::half_pi<float>() + static_cast<float>(k) * glm::pi<float>() / 5.0f;
            const float r = k % 2 == 0 ? 0.95f : 0.42f;
            return glm::vec2(std::cos(a), std::sin(a)) * r;
        };
        const glm::vec2 a = corner(i), b = corner((i + 1) % Points);
        const glm::vec2 e = b - a, w = p - a;
        const glm::vec2 d = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        best = std::min(best, glm::dot(d, d));
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -std::sqrt(best) : std::sqrt(best);
}

float heartDistance(glm::vec2 p) {
    // Two discs over a rotated square make a heart.
    p.y += 0.15f;
    const glm::vec2 r(0.7071f * (p.x + p.y), 0.7071f * (p.y - p.x));
    const float square = roundedBoxDistance(r - glm::vec2(0.0f, 0.0f), glm::vec2(0.42f), 0.05f);
    const float left = glm::length(p - glm::vec2(-0.3f, 0.3f)) - 0.42f;
    const float right = glm::length(p - glm::vec2(0.3f, 0.3f)) - 0.42f;
    return std::min(square, std::min(left, right));
}

TextureRef loadFile(const std::string& folder, std::string_view name) {
    const std::string path = data::assetRoot() + "/" + folder + "/" + std::string(name) + ".png";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::string error;
    TextureRef t = Texture::load(path, error);
    if (!t) log::warn(error);
    return t;
}

TextureRef lookUp(std::map<std::string, TextureRef, std::less<>>& cache, const std::string& folder,
                  std::string_view name, const char* what) {
    if (name.empty()) return nullptr;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    TextureRef t = loadFile(folder, name);
    if (!t) t = TextureLibrary::generated(name);
    if (!t && lib().reported.insert(std::string(what) + ":" + std::string(name)).second)
        log::warn(std::string(what) + " \"" + std::string(name) + "\" not found (no " + folder + "/" +
                  std::string(name) + ".png under " + data::assetRoot() + "); drawing its colour only");
    cache.emplace(std::string(name), t);
    return t;
}

}  // namespace

TextureRef TextureLibrary::texture(std::string_view name) {
    return lookUp(lib().textures, "textures", name, "texture");
}

TextureRef TextureLibrary::sprite(std::string_view name) {
    Library& l = lib();
    if (auto it = l.spriteSources.find(name); it != l.spriteSources.end() && !l.sprites.count(name)) {
        const std::function<TextureRef()> make = std::move(it->second);
        l.spriteSources.erase(it);
        TextureRef t = make();
        l.sprites[std::string(name)] = t;
        return t;
    }
    return lookUp(l.sprites, "sprites", name, "sprite");
}

void TextureLibrary::addTexture(std::string name, TextureRef texture) {
    lib().textures[std::move(name)] = std::move(texture);
}

void TextureLibrary::addSprite(std::string name, TextureRef sprite) {
    lib().spriteSources.erase(name);
    lib().sprites[std::move(name)] = std::move(sprite);
}

void TextureLibrary::addSpriteSource(std::string name, std::function<TextureRef()> make) {
    Library& l = lib();
    if (l.sprites.count(name) || l.spriteSources.count(name)) return;
    l.spriteSources.emplace(std::move(name), std::move(make));
}

void TextureLibrary::clear() {
    lib().textures.clear();
    lib().sprites.clear();
    lib().spriteSources.clear();
    lib().reported.clear();
}

TextureRef TextureLibrary::generated(std::string_view name) {
    constexpr int N = 128;
    constexpr float Px = 2.0f / N;
    const glm::vec3 white(1.0f);
    if (name == "white") return Texture::solid(glm::vec4(1.0f));
    if (name == "circle" || name == "dot")
        return paint(N, [&](glm::vec2 p) { return glm::vec4(white, cover(glm::length(p) - 0.97f, Px)); });
    if (name == "ring")
        return paint(
            N, [&](glm::vec2 p) { return glm::vec4(white, cover(std::abs(glm::length(p) - 0.82f) - 0.14f, Px)); });
    if (name == "rounded" || name == "panel" || name == "button" || name == "frame") {
        const bool frame = name == "frame";
        return paint(N, [&](glm::vec2 p) {
            const float d = roundedBoxDistance(p, glm::vec2(0.97f), 0.35f);
            const float a = frame ? cover(std::abs(d + 0.06f) - 0.06f, Px) : cover(d, Px);
            // A faint lower shade gives buttons some body without looking heavy.
            const float shade = name == "button" ? 1.0f - 0.12f * smooth01((-p.y - 0.3f) / 0.7f) : 1.0f;
            return glm::vec4(white * shade, a);
        });
    }
    if (name == "checker")
        return paint(
            64,
            [](glm::vec2 p) {
                const int cx = static_cast<int>(std::floor((p.x + 1.0f) * 4.0f));
                const int cy = static_cast<int>(std::floor((p.y + 1.0f) * 4.0f));
                const float v = (cx + cy) % 2 == 0 ? 1.0f : 0.82f;
                return glm::vec4(v, v, v, 1.0f);
            },
            TextureWrap::Repeat);
    if (name == "stripes")
        return paint(
            64,
            [](glm::vec2 p) {
                const float v = std::fmod(p.x + p.y + 4.0f, 0.5f) < 0.25f ? 1.0f : 0.85f;
                return glm::vec4(v, v, v, 1.0f);
            },
            TextureWrap::Repeat);
    if (name == "dots")
        return paint(
            64,
            [](glm::vec2 p) {
                const glm::vec2 c = glm::fract((p + 1.0f) * 2.0f) - 0.5f;
                const float v = glm::length(c) < 0.22f ? 0.8f : 1.0f;
                return glm::vec4(v, v, v, 1.0f);
            },
            TextureWrap::Repeat);
    if (name == "gradient")
        return paint(N, [](glm::vec2 p) {
            const float v = 0.75f + 0.25f * (p.y + 1.0f) * 0.5f;
            return glm::vec4(v, v, v, 1.0f);
        });
    if (name == "vignette")
        // Clear in the middle, deepening smoothly towards the edges and most in the corners.
        // Finer than the others: stretched over a whole phone screen, no step of it shows.
        return paint(256, [&](glm::vec2 p) {
            const float r = glm::length(p * glm::vec2(1.0f, 0.9f));
            return glm::vec4(white, smooth01((r - 0.45f) / 0.85f));
        });
    if (name == "star") return paint(N, [&](glm::vec2 p) { return glm::vec4(white, cover(starDistance(p), Px)); });
    if (name == "heart") return paint(N, [&](glm::vec2 p) { return glm::vec4(white, cover(heartDistance(p), Px)); });
    // "flag<N>": made-up flags for the results leaderboard, bands, a cross or a disc in
    // colours picked from N, the same picture for the same N.
    if (name.size() > 4 && name.substr(0, 4) == "flag") {
        int n = 0;
        for (char ch : name.substr(4)) {
            if (ch < '0' || ch > '9') return nullptr;
            n = n * 10 + (ch - '0');
        }
        static const glm::vec3 palette[] = {
            {0.86f, 0.16f, 0.2f}, {1.0f, 1.0f, 1.0f},  {0.1f, 0.3f, 0.7f},   {0.98f, 0.8f, 0.1f},
            {0.1f, 0.55f, 0.3f},  {0.1f, 0.1f, 0.12f}, {0.95f, 0.5f, 0.12f}, {0.45f, 0.75f, 0.95f},
        };
        const glm::vec3 c0 = palette[n % 8], c1 = palette[(n / 8 + n + 1) % 8], c2 = palette[(n / 3 + 3) % 8];
        const int kind = (n / 2) % 4;
        return paint(64, [=](glm::vec2 p) {
            glm::vec3 c;
            switch (kind) {
                case 0: c = p.y > 0.33f ? c0 : p.y > -0.33f ? c1 : c2; break;  // three bands across
                case 1: c = p.x < -0.33f ? c0 : p.x < 0.33f ? c1 : c2; break;  // three bands down
                case 2: c = (std::abs(p.x + 0.2f) < 0.16f || std::abs(p.y) < 0.16f) ? c1 : c0; break;  // cross
                default: c = glm::length(p) < 0.45f ? c1 : c0; break;                                  // disc
            }
            return glm::vec4(c, 1.0f);
        });
    }
    if (name == "coin")
        return paint(N, [&](glm::vec2 p) {
            const float r = glm::length(p);
            const glm::vec3 gold(1.0f, 0.8f, 0.2f), rim(0.95f, 0.62f, 0.1f);
            const glm::vec3 c = r > 0.78f ? rim : gold * (1.0f + 0.1f * p.y);
            return glm::vec4(c, cover(r - 0.97f, Px));
        });
    return nullptr;
}

}  // namespace puff
