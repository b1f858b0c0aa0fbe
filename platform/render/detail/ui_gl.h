// Draws Dear ImGui's draw data with the renderer's own program instead of the stock OpenGL
// backend. The pictures are the same; what differs is the font atlas's texture state. A
// software GL driver (Mesa llvmpipe) compiles a shader for every new combination of program
// and texture state it draws with, each costing a tenth of a second on a first run, and the
// stock backend's atlas (no mipmaps) differs from the game's pictures (mipmapped). Here the
// atlas has mipmap levels and the sprites' filtering, and the program reads it at level 0
// only: exactly what a texture without levels gives, and one shader for the splash instead
// of three. The lower levels are never read, so they are allocated and left unfilled.
#pragma once
#include "platform/render/detail/gl_program.h"

#include <cstdint>
#include <string>

struct ImDrawData;

namespace puff::detail {

class UiGl {
public:
    UiGl() = default;
    UiGl(const UiGl&) = delete;
    UiGl& operator=(const UiGl&) = delete;
    ~UiGl();

    // The program and buffers; false with the compiler's log in `error`.
    [[nodiscard]] bool init(std::string& error);
    // Uploads the font atlas (RGBA, rows top first) and returns its GL name for the atlas's
    // texture id. Texts and untextured shapes read it.
    uint32_t uploadAtlas(const unsigned char* rgba, int width, int height);
    // Draws `data` over what is in the default framebuffer of `width` x `height` pixels:
    // alpha blended, clipped by each command's rectangle, no depth test.
    void render(const ImDrawData& data, int width, int height);
    // Draws one small triangle into the corner of the default framebuffer with `texture`, as
    // render() would: the driver compiles the shader for that texture state now (the next
    // frame's clear removes the triangle).
    void warm(uint32_t texture, int width, int height);

private:
    GlProgram program_;
    int projection_ = -1, texture_ = -1, levelZero_ = -1;
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0, atlas_ = 0;
    long vboBytes_ = 0, eboBytes_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace puff::detail
