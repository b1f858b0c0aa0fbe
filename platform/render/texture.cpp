/*
 * Keeps RGBA pixels in memory and copies them to OpenGL the first time the texture is asked for
 * its GL name. Two counters decide when that work is repeated: version_ rises when the pixels are
 * replaced, and the context generation changes when GL objects from before are no longer valid.
 * Creating, loading and editing a texture therefore need no GL context; glName() does, and so does
 * imTextureId(), which calls it.
 */
#include "platform/render/texture.h"

#include "platform/render/detail/gl.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>

namespace puff {

// What exists on the GL side: the texture name, the context generation it was made in and the
// pixel version it holds.
struct Texture::Gpu {
    uint32_t name = 0;
    uint64_t generation = 0;
    uint64_t uploadedVersion = 0;
};

namespace {

// Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128, not 127.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

TextureRef Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba, std::string& error,
                               TextureOptions options) {
    // Four bytes per pixel with no row padding, so 2x2 needs exactly 16. The sides are widened
    // before multiplying, so the product does not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        error = "texture of " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                std::to_string(static_cast<long long>(std::max(width, 0)) * std::max(height, 0) * 4) + " bytes, got " +
                std::to_string(rgba.size());
        return nullptr;
    }
    TextureRef t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->options_ = options;
    return t;
}

TextureRef Texture::load(const std::string& path, std::string& error, TextureOptions options) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds, which
    // fromPixels() relies on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path + ": cannot read image (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    stbi_image_free(data);
    return fromPixels(w, h, std::move(px), error, options);
}

// One pixel with four bytes always passes the size check, so the error text can be dropped.
TextureRef Texture::solid(glm::vec4 color) {
    std::string unused;
    return fromPixels(1, 1, {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)}, unused,
                      TextureOptions{TextureFilter::Nearest, TextureWrap::Repeat, false});
}

// Created on first use and shared by all callers.
const TextureRef& Texture::white() {
    static const TextureRef w = solid(glm::vec4(1.0f));
    return w;
}

Texture::~Texture() {
    // A name from an earlier context may by now belong to another texture, so it is deleted only
    // in the generation that made it.
    if (gpu_ && gpu_->name != 0 && gpu_->generation == gl::contextGeneration()) {
        glDeleteTextures(1, &gpu_->name);
    }
}

// A wrong size changes nothing and returns false. On success only the version moves on; the upload
// waits for the next glName().
bool Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

// Coordinates outside the image read the nearest edge pixel; a texture without area gives
// transparent black.
glm::vec4 Texture::pixel(int x, int y) const {
    if (width_ <= 0 || height_ <= 0) return glm::vec4(0.0f);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

namespace {

// The smaller levels of a texture, each the 2×2 box average of the one above (a side of odd
// length folds its last row or column into the one before), uploaded as levels 1, 2, ...
// Made here rather than by glGenerateMipmap: a software GL driver draws each level with a
// shader it first has to compile, which held up the first frame.
void uploadMipmaps(int width, int height, const std::vector<uint8_t>& base) {
    std::vector<uint8_t> above = base, level;
    int w = width, h = height;
    // Runs until both sides are 1: 8x2 gives 4x1, 2x1 and 1x1. Once a side has shrunk to 1, the
    // clamped coordinates read that single row or column twice.
    for (int n = 1; w > 1 || h > 1; ++n) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        level.assign(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4, 0);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<unsigned>(
                            above[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4 +
                                  static_cast<size_t>(c)]);
                    };
                    const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    // Adding 2 before dividing rounds to nearest: 1, 2, 2 and 2 sum to 7 and give
                    // 2.
                    level[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 +
                          static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        // Goes to whichever texture is bound, so the caller must have bound the right one.
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        above.swap(level);
        w = nw;
        h = nh;
    }
}

}  // namespace

uint32_t Texture::glName() const {
    const uint64_t gen = gl::contextGeneration();
    // Generation 0 yields name 0, before any GL call is made.
    if (gen == 0) return 0;
    if (!gpu_) gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    if (g.generation != gen) {
        // The old name is forgotten, not deleted, because it means nothing in the new context.
        g.name = 0;
        g.uploadedVersion = 0;
    }
    if (g.name == 0) {
        glGenTextures(1, &g.name);
        g.generation = gen;
    }
    if (g.uploadedVersion != version_) {
        // The caller's binding is saved and put back, so asking for a name in the middle of
        // drawing does not disturb it.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, g.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        const bool linear = options_.filter == TextureFilter::Linear;
        const GLint mag = linear ? GL_LINEAR : GL_NEAREST;
        // The mipmap filters are chosen only when the smaller levels are uploaded; with them and
        // no levels, GL would treat the texture as incomplete. Magnification has no mipmap
        // variants.
        GLint min = mag;
        if (options_.mipmaps) {
            uploadMipmaps(width_, height_, pixels_);
            min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        const GLint wrap = options_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        g.uploadedVersion = version_;
    }
    return g.name;
}

// Packs the GL name into a pointer-sized value; it is not an address to read from.
void* Texture::imTextureId() const { return reinterpret_cast<void*>(static_cast<intptr_t>(glName())); }

}  // namespace puff
