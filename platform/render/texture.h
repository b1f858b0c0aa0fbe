// An RGBA8 image kept on the CPU and uploaded to the GPU on first use (and again after its
// pixels change). Rows run top to bottom. Used by materials, particles and the UI.
#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace puff {

class Texture;
using TextureRef = std::shared_ptr<Texture>;

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

struct TextureOptions {
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;
};

class Texture {
public:
    // `rgba` holds width × height × 4 bytes; a wrong size gives an error instead.
    static TextureRef fromPixels(int width, int height, std::vector<uint8_t> rgba, std::string& error,
                                 TextureOptions options = {});
    // PNG, JPEG, TGA, BMP via stb_image. Errors name the file and the reason.
    static TextureRef load(const std::string& path, std::string& error, TextureOptions options = {});
    static TextureRef solid(glm::vec4 color);
    // The shared 1×1 white texture bound wherever no texture is set.
    static const TextureRef& white();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const TextureOptions& options() const { return options_; }
    // Replaces the image; false (and no change) when the size does not match the byte count.
    bool setPixels(int width, int height, std::vector<uint8_t> rgba);
    glm::vec4 pixel(int x, int y) const;  // clamped to the edges

    // The GL texture name, uploading first if needed; 0 without a current GL context.
    uint32_t glName() const;
    // For ImDrawList::AddImage: the GL name in Dear ImGui's texture id form.
    void* imTextureId() const;

private:
    Texture() = default;
    struct Gpu;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    TextureOptions options_;
    uint64_t version_ = 1;
    mutable std::unique_ptr<Gpu> gpu_;  // filled lazily by glName()
};

}  // namespace puff
