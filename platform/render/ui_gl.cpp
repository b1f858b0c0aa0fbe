/*
 * Draws Dear ImGui's draw lists with one GL program, one vertex array and one pair of buffers that
 * each list refills in turn. init() builds these objects and notes the context generation;
 * render() and the destructor compare it with the current one and do nothing once it differs.
 * uploadAtlas() fills the font texture, and render() recognises that texture by its GL name to
 * switch the fragment shader to level 0. warm() sends a tiny hand-made list through render(), so
 * it runs the same program and state as a real frame. The GL calls need the context current on the
 * calling thread.
 */
#include "platform/render/detail/ui_gl.h"

#include "platform/render/detail/gl.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace puff::detail {

namespace {

// Locations 0, 1 and 2 are the attribute indices init() sets up, so a change here needs the same
// change there.
const char* const uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos.xy, 0, 1);
}
)";

// The font atlas (uLevelZero) is read at its full size only, as a texture without mipmaps
// would be; every other picture is filtered by its own texture state.
const char* const uiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform bool uLevelZero;
out vec4 fragColor;
void main() {
    vec4 t = uLevelZero ? textureLod(uTex, vUv, 0.0) : texture(uTex, vUv);
    fragColor = vColor * t;
}
)";

}  // namespace

// GL names have meaning only in the context that made them: after a context change the same
// numbers may belong to other objects, so nothing is deleted then.
UiGl::~UiGl() {
    if (generation_ == 0 || generation_ != gl::contextGeneration()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

// Fails only when the program does not build, with the reason in `error`, and returns before a
// buffer or array name is made.
bool UiGl::init(std::string& error) {
    if (!program_.build("ui", uiVertex, uiFragment, error)) return false;
    generation_ = gl::contextGeneration();
    projection_ = program_.uniform("uProjection");
    texture_ = program_.uniform("uTex");
    levelZero_ = program_.uniform("uLevelZero");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array must be bound first: it records the index buffer binding and, at each
    // glVertexAttribPointer call, the array buffer bound at that moment. It is unbound before the
    // array buffer below, and render() gets the index buffer back by binding the vertex array
    // alone.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // GL_TRUE scales each colour byte to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// A repeated call refills the same texture name. The caller's 2D binding on the active unit is put
// back at the end.
uint32_t UiGl::uploadAtlas(const unsigned char* rgba, int width, int height) {
    if (!atlas_) glGenTextures(1, &atlas_);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Unpack settings outlast the upload that set them, so both are set here for rows that follow
    // each other without gaps.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The levels that make the texture state the sprites' (see the header), never read.
    for (int level = 1, w = width, h = height; w > 1 || h > 1; ++level) {
        // Each side halves, rounding down but not below 1, until both are 1: an 8×2 atlas gets
        // 4×1, 2×1 and 1×1 as levels 1 to 3. With a mipmap minifying filter a missing level makes
        // the texture incomplete, and text would sample as black.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return atlas_;
}

void UiGl::render(const ImDrawData& data, int width, int height) {
    if (width <= 0 || height <= 0 || generation_ != gl::contextGeneration()) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that it adds up as coverage in the target: 0.5 drawn over 0.5
    // gives 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_PRIMITIVE_RESTART);
    glViewport(0, 0, width, height);

    // ImGui's y runs down and clip space's runs up, so the vertical scale is negative. With
    // DisplayPos 0,0 and DisplaySize 800×600, y = 0 maps to 1 and y = 600 to 600 × (2 / -600) + 1
    // = -1.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // clang-format off
    const float projection[16] = {
        2.0f / (r - l),    0.0f,              0.0f,  0.0f,
        0.0f,              2.0f / (t - b),    0.0f,  0.0f,
        0.0f,              0.0f,              -1.0f, 0.0f,
        (r + l) / (l - r), (t + b) / (b - t), 0.0f,  1.0f,
    };
    // clang-format on
    program_.use();
    glUniform1i(texture_, 0);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    // A sampler object left on unit 0 would override the filter and wrap state of the textures
    // drawn here.
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // Uniforms keep their value between frames, so -1, which equals neither 0 nor 1, makes the
    // first draw set uLevelZero.
    int levelZero = -1;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const long vtxBytes = static_cast<long>(list.VtxBuffer.Size) * static_cast<long>(sizeof(ImDrawVert));
        const long idxBytes = static_cast<long>(list.IdxBuffer.Size) * static_cast<long>(sizeof(ImDrawIdx));
        // Storage grows and is never shrunk: with 4000 bytes held, a list of 9000 reallocates and
        // a following one of 6000 reuses the space.
        if (vboBytes_ < vtxBytes) {
            vboBytes_ = vtxBytes;
            glBufferData(GL_ARRAY_BUFFER, vboBytes_, nullptr, GL_STREAM_DRAW);
        }
        if (eboBytes_ < idxBytes) {
            eboBytes_ = idxBytes;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, eboBytes_, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, vtxBytes, list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, idxBytes, list.IdxBuffer.Data);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;  // the game adds none
            const ImVec2 lo((cmd.ClipRect.x - offset.x) * scale.x, (cmd.ClipRect.y - offset.y) * scale.y);
            const ImVec2 hi((cmd.ClipRect.z - offset.x) * scale.x, (cmd.ClipRect.w - offset.y) * scale.y);
            // Skips clips with no area; a negative width or height would also be a GL error in
            // glScissor, which counts y from the bottom. In a framebuffer 600 high, a clip from y
            // = 100 to 150 starts at 600 - 150 = 450.
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            glScissor(static_cast<int>(lo.x), static_cast<int>(static_cast<float>(height) - hi.y),
                      static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y));
            const auto tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            const int atlas = tex == atlas_ ? 1 : 0;
            if (atlas != levelZero) {
                glUniform1i(levelZero_, atlas);
                levelZero = atlas;
            }
            glBindTexture(GL_TEXTURE_2D, tex);
            // IdxOffset counts indices and GL wants bytes, so 300 two-byte indices become 600.
            // VtxOffset is added to each index, which lets 16-bit indices reach past vertex 65535.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                                     reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // What the scene renderer expects to find next frame.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // The scissor test also limits glClear, so leaving it on would confine the next clear to the
    // last clip rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Draws one small white triangle in the top left corner with `texture`. The list has no shared
// data, so its vertices, indices and command are pushed by hand instead of through ImGui's drawing
// helpers.
void UiGl::warm(uint32_t texture, int width, int height) {
    ImDrawList list(nullptr);
    const ImU32 white = 0xffffffffu;
    list.VtxBuffer.push_back(ImDrawVert{ImVec2(0, 0), ImVec2(0, 0), white});
    list.VtxBuffer.push_back(ImDrawVert{ImVec2(2, 0), ImVec2(1, 0), white});
    list.VtxBuffer.push_back(ImDrawVert{ImVec2(0, 2), ImVec2(0, 1), white});
    for (ImDrawIdx i = 0; i < 3; ++i) list.IdxBuffer.push_back(i);
    ImDrawCmd cmd;
    cmd.ClipRect = ImVec4(0, 0, static_cast<float>(width), static_cast<float>(height));
    cmd.TextureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
    cmd.ElemCount = 3;
    list.CmdBuffer.push_back(cmd);
    ImDrawList* lists[1] = {&list};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalIdxCount = 3;
    data.TotalVtxCount = 3;
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    data.FramebufferScale = ImVec2(1, 1);
    render(data, width, height);
}

}  // namespace puff::detail
