/*
 * Puts text and pictures on a window through Dear ImGui's background draw list, using SDL for the
 * platform side and detail::UiGl for the drawing. prepareFonts() and warmUp() may run before
 * create(): they leave an atlas under construction and a warmed program in two static holders,
 * which create() empties, using each one if it fits and building its own otherwise. Each frame
 * then goes from beginUiFrame() through drawText() or drawList() to endUiFrame(), which hands the
 * finished draw data to UiGl. Sizes and positions are in framebuffer pixels throughout.
 */
#include "platform/render/ui_layer.h"

#include "platform/core/log.h"
#include "platform/render/detail/gl.h"
#include "platform/render/detail/ui_gl.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <future>
#include <map>

namespace puff {

namespace {

// Checked before a face is loaded because ImGui asserts on a font file it cannot open, where
// create() wants to return an error or fall back.
bool fileReadable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The faces at every size rasterised into one atlas, and its pixels.
struct Fonts {
    ImFontAtlas* atlas = nullptr;  // owned until deleted by the layer that uses it
    std::map<float, ImFont*> regular, bold;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    std::string error;
};

// Touches no ImGui context, so it may run on a thread of its own.
Fonts buildFonts(const UiLayerDesc& desc, bool haveBold) {
    Fonts f;
    f.atlas = IM_NEW(ImFontAtlas)();
    std::vector<float> sizes = desc.fontSizes;
    if (sizes.empty()) sizes.push_back(24.0f);
    // Sizes are the map keys, so a repeat would rasterise a face twice for one entry: 32, 18, 32
    // becomes 18, 32.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    const auto addFont = [&](const std::string& path, float px) -> ImFont* {
        ImFontConfig cfg;
        // Big atlases are mostly drawn scaled; horizontal oversampling only pays at small sizes.
        cfg.OversampleH = px < 40.0f ? 2 : 1;
        cfg.OversampleV = 1;
        return f.atlas->AddFontFromFileTTF(path.c_str(), std::max(px, 6.0f), &cfg);
    };
    for (float px : sizes) {
        ImFont* regular = addFont(desc.regularFont, px);
        if (!regular) {
            // The atlas goes back even on failure, and whoever receives the result must delete it.
            f.error = desc.regularFont + ": cannot read the font";
            return f;
        }
        f.regular[px] = regular;
        if (haveBold) {
            ImFont* bold = addFont(desc.boldFont, px);
            if (!bold) {
                f.error = desc.boldFont + ": cannot read the font";
                return f;
            }
            f.bold[px] = bold;
        }
    }
    // Without a bold face both styles share the regular fonts, so neither map is empty on success;
    // UiLayer::font() depends on that.
    if (f.bold.empty()) f.bold = f.regular;
    // This call rasterises the glyphs, the slow part worth doing on another thread. The pixels
    // stay the atlas's own memory.
    f.atlas->GetTexDataAsRGBA32(&f.pixels, &f.width, &f.height);
    return f;
}

bool haveBoldFace(const UiLayerDesc& desc) {
    return desc.bold && !desc.fontSizes.empty() && fileReadable(desc.boldFont);
}

// Fonts being built ahead of the layer (see UiLayer::prepareFonts).
struct Prepared {
    UiLayerDesc desc;
    std::future<Fonts> fonts;
    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() {
        // Waits for a build nobody collected and frees its atlas. Once create() has called get(),
        // the future is no longer valid and the atlas belongs to the layer.
        if (fonts.valid()) IM_DELETE(fonts.get().atlas);
    }
};

std::unique_ptr<Prepared>& prepared() {
    static std::unique_ptr<Prepared> p;
    return p;
}

bool sameFonts(const UiLayerDesc& a, const UiLayerDesc& b) {
    return a.fontSizes == b.fontSizes && a.bold == b.bold && a.regularFont == b.regularFont && a.boldFont == b.boldFont;
}

// The UI's program, built and drawn once on a thread the window lent its context to.
struct Warmed {
    // Compared with the window given to create(), since the GL objects are of use only in that
    // window's context.
    const Window* window = nullptr;
    std::unique_ptr<detail::UiGl> gl = std::make_unique<detail::UiGl>();
    std::string error;
};

std::unique_ptr<Warmed>& warmed() {
    static std::unique_ptr<Warmed> w;
    return w;
}

}  // namespace

// ~UiLayer() releases `context` and `atlas` by hand; `gl` goes afterwards, together with this
// struct.
struct UiLayer::Impl {
    Window* window = nullptr;
    ImGuiContext* context = nullptr;
    ImFontAtlas* atlas = nullptr;
    bool sdlBackend = false;
    std::unique_ptr<detail::UiGl> gl;
    bool inFrame = false;
    std::map<float, ImFont*> regular, bold;
    glm::vec2 size{0.0f};
};

UiLayer::UiLayer() : impl_(std::make_unique<Impl>()) {}

// Also cleans up after a create() that failed halfway, hence the test before each step. The open
// frame and the SDL backend need the context, so they end before it is destroyed.
UiLayer::~UiLayer() {
    Impl& m = *impl_;
    if (m.context) {
        ImGui::SetCurrentContext(m.context);
        if (m.inFrame) ImGui::EndFrame();
        if (m.sdlBackend) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(m.context);
    }
    if (m.atlas) {
        // An atlas passed to CreateContext() is shared, so DestroyContext() leaves it alone. ImGui
        // locks it during a frame and asserts if it is deleted while locked.
        m.atlas->Locked = false;
        IM_DELETE(m.atlas);
    }
}

void UiLayer::prepareFonts(const UiLayerDesc& desc) {
    if (!fileReadable(desc.regularFont)) return;  // create() tells
    auto p = std::make_unique<Prepared>();
    p->desc = desc;
    // std::async copies `desc`, so the caller's may go away at once; the bold check runs here, on
    // the calling thread.
    p->fonts = std::async(std::launch::async, buildFonts, desc, haveBoldFace(desc));
    prepared() = std::move(p);
}

void UiLayer::warmUp(Window& window) {
    auto w = std::make_unique<Warmed>();
    w->window = &window;
    // Moving the unique_ptr into the holder below leaves the object where it is, so this pointer
    // stays good for the lent job.
    Warmed* in = w.get();
    const glm::ivec2 px = window.drawableSize();
    window.lendContext([in, px] {
        if (!in->gl->init(in->error)) return;
        // A picture in the sprites' texture state (filtered, repeated, mipmapped: the defaults).
        std::string unused;
        const TextureRef sprite = Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 255), unused);
        in->gl->warm(sprite->glName(), px.x, px.y);
    });
    warmed() = std::move(w);
}

std::unique_ptr<UiLayer> UiLayer::create(Window& window, const UiLayerDesc& desc, std::string& error) {
    // The context comes back before the warmed result is read, since the lent job writes both its
    // program and its error.
    window.takeContextBack();
    const std::unique_ptr<Warmed> warm = std::move(warmed());
    // Taken out of the holder before the early returns, so fonts that go unused are waited for and
    // freed on every path.
    const std::unique_ptr<Prepared> ahead = std::move(prepared());
    if (ImGui::GetCurrentContext()) {
        error = "a UI layer already exists";
        return nullptr;
    }
    if (!fileReadable(desc.regularFont)) {
        error = desc.regularFont + ": font file missing or unreadable";
        return nullptr;
    }
    const bool wantBold = desc.bold && !desc.fontSizes.empty();
    const bool haveBold = haveBoldFace(desc);
    if (wantBold && !haveBold) log::warn(desc.boldFont + ": bold font missing, using the regular face");

    Fonts fonts = ahead && sameFonts(ahead->desc, desc) ? ahead->fonts.get() : buildFonts(desc, haveBold);
    std::unique_ptr<UiLayer> ui(new UiLayer());
    Impl& m = *ui->impl_;
    // Handed over before the error test so that the layer's destructor frees the atlas when a font
    // failed.
    m.atlas = fonts.atlas;
    if (!fonts.error.empty()) {
        error = fonts.error;
        return nullptr;
    }
    m.window = &window;
    m.regular = std::move(fonts.regular);
    m.bold = std::move(fonts.bold);
    IMGUI_CHECKVERSION();
    m.context = ImGui::CreateContext(m.atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

    auto* sdlWin = static_cast<SDL_Window*>(window.sdlWindow());
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWin, window.glContext())) {
        error = "cannot start the UI drawing layer on this window";
        return nullptr;
    }
    m.sdlBackend = true;
    // A failed warm-up is not fatal: a program is built afresh here, and only that failure is
    // reported.
    if (warm && warm->window == &window && warm->error.empty()) {
        m.gl = std::move(warm->gl);
    } else {
        m.gl = std::make_unique<detail::UiGl>();
        if (!m.gl->init(error)) {
            error = "cannot start the UI drawing layer on this OpenGL context: " + error;
            return nullptr;
        }
    }
    io.BackendRendererName = "puffshot";
    // Allows ImGui to emit commands with a vertex offset, which UiGl::render() passes on as the
    // base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Must come before ClearTexData(), which frees the memory `fonts.pixels` points to.
    const uint32_t atlas = m.gl->uploadAtlas(fonts.pixels, fonts.width, fonts.height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlas)));
    io.Fonts->ClearTexData();  // the glyphs stay; the pixels are on the GPU now
    return ui;
}

// A frame still open from an earlier call is ended without being drawn. The SDL backend writes its
// own display size and pointer state, so the values set here must follow it and precede
// ImGui::NewFrame().
void UiLayer::beginUiFrame() {
    Impl& m = *impl_;
    ImGui::SetCurrentContext(m.context);
    if (m.inFrame) ImGui::EndFrame();
    ImGui_ImplSDL2_NewFrame();
    // Draw in framebuffer pixels so widget maths never meets a HiDPI scale.
    ImGuiIO& io = ImGui::GetIO();
    const glm::ivec2 px = m.window->drawableSize();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(px.x, 1)), static_cast<float>(std::max(px.y, 1)));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // Nothing here is interactive: keep ImGui from tracking the pointer.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& down : io.MouseDown) down = false;
    m.size = glm::vec2(io.DisplaySize.x, io.DisplaySize.y);
    ImGui::NewFrame();
    m.inFrame = true;
}

ImDrawList* UiLayer::drawList() const { return impl_->inFrame ? ImGui::GetBackgroundDrawList() : nullptr; }

void UiLayer::endUiFrame() {
    Impl& m = *impl_;
    if (!m.inFrame) return;
    ImGui::SetCurrentContext(m.context);
    ImGui::Render();
    // Render() has closed the ImGui frame, so the flag drops even when the window has no pixels
    // and drawing is skipped.
    m.inFrame = false;
    const glm::ivec2 px = m.window->drawableSize();
    if (px.x <= 0 || px.y <= 0) return;
    m.gl->render(*ImGui::GetDrawData(), px.x, px.y);
}

// Within a frame the size taken at its start is returned, so a layout stays consistent if the
// window is resized meanwhile.
glm::vec2 UiLayer::screenSize() const {
    if (impl_->inFrame) return impl_->size;
    return glm::vec2(impl_->window->drawableSize());
}

// Picks the smallest built size not below the request, or the largest if there is none. With 18,
// 32 and 64 built, 20 uses 32 scaled down and 80 uses 64 scaled up.
ImFont* UiLayer::font(float pixelSize, FontStyle style) const {
    const auto& fonts = style == FontStyle::Bold ? impl_->bold : impl_->regular;
    auto it = fonts.lower_bound(pixelSize);
    if (it == fonts.end()) return std::prev(fonts.end())->second;
    return it->second;
}

// Uses the same font choice as drawText(), so the measured size matches what is drawn. A wrap
// width of 0 means lines break only at newlines.
glm::vec2 UiLayer::measureText(std::string_view text, float pixelSize, FontStyle style) const {
    ImFont* f = font(pixelSize, style);
    const ImVec2 s = f->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

void UiLayer::drawText(glm::vec2 topLeft, std::string_view text, float pixelSize, glm::vec4 color, FontStyle style) {
    ImDrawList* dl = drawList();
    if (!dl || text.empty()) return;
    dl->AddText(font(pixelSize, style), pixelSize, ImVec2(topLeft.x, topLeft.y), packColor(color), text.data(),
                text.data() + text.size());
}

// Channels are clamped to 0..1 before packing into bytes, so a brighter colour saturates instead
// of spilling into its neighbour.
uint32_t UiLayer::packColor(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace puff
