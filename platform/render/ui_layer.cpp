#include "platform/render/ui_layer.h"

#include "platform/core/log.h"
#include "platform/render/detail/gl.h"
#include "platform/render/detail/ui_gl.h"
#include "platform/render/window.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>

namespace puff {

namespace {

bool fileReadable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

struct UiLayer::Impl {
    Window* window = nullptr;
    ImGuiContext* context = nullptr;
    bool sdlBackend = false;
    detail::UiGl gl;
    bool inFrame = false;
    std::map<float, ImFont*> regular, bold;
    glm::vec2 size{0.0f};
};

UiLayer::UiLayer() : impl_(std::make_unique<Impl>()) {}

UiLayer::~UiLayer() {
    Impl& m = *impl_;
    if (!m.context) return;
    ImGui::SetCurrentContext(m.context);
    if (m.inFrame) ImGui::EndFrame();
    if (m.sdlBackend) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m.context);
}

std::unique_ptr<UiLayer> UiLayer::create(Window& window, const UiLayerDesc& desc, std::string& error) {
    if (ImGui::GetCurrentContext()) {
        error = "a UI layer already exists";
        return nullptr;
    }
    if (!fileReadable(desc.regularFont)) {
        error = desc.regularFont + ": font file missing or unreadable";
        return nullptr;
    }
    const bool wantBold = desc.bold && !desc.fontSizes.empty();
    const bool haveBold = wantBold && fileReadable(desc.boldFont);
    if (wantBold && !haveBold) log::warn(desc.boldFont + ": bold font missing, using the regular face");

    std::unique_ptr<UiLayer> ui(new UiLayer());
    Impl& m = *ui->impl_;
    m.window = &window;
    IMGUI_CHECKVERSION();
    m.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

    std::vector<float> sizes = desc.fontSizes;
    if (sizes.empty()) sizes.push_back(24.0f);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    const auto addFont = [&](const std::string& path, float px) -> ImFont* {
        ImFontConfig cfg;
        // Big atlases are mostly drawn scaled; horizontal oversampling only pays at small sizes.
        cfg.OversampleH = px < 40.0f ? 2 : 1;
        cfg.OversampleV = 1;
        return io.Fonts->AddFontFromFileTTF(path.c_str(), std::max(px, 6.0f), &cfg);
    };
    for (float px : sizes) {
        ImFont* f = addFont(desc.regularFont, px);
        if (!f) {
            error = desc.regularFont + ": cannot read the font";
            return nullptr;
        }
        m.regular[px] = f;
        if (haveBold) {
            ImFont* b = addFont(desc.boldFont, px);
            if (!b) {
                error = desc.boldFont + ": cannot read the font";
                return nullptr;
            }
            m.bold[px] = b;
        }
    }
    if (m.bold.empty()) m.bold = m.regular;

    auto* sdlWin = static_cast<SDL_Window*>(window.sdlWindow());
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWin, window.glContext())) {
        error = "cannot start the UI drawing layer on this window";
        return nullptr;
    }
    m.sdlBackend = true;
    if (!m.gl.init(error)) {
        error = "cannot start the UI drawing layer on this OpenGL context: " + error;
        return nullptr;
    }
    io.BackendRendererName = "puffshot";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m.gl.uploadAtlas(pixels, width, height))));
    io.Fonts->ClearTexData();  // the glyphs stay; the pixels are on the GPU now
    return ui;
}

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
    m.inFrame = false;
    const glm::ivec2 px = m.window->drawableSize();
    if (px.x <= 0 || px.y <= 0) return;
    m.gl.render(*ImGui::GetDrawData(), px.x, px.y);
}

glm::vec2 UiLayer::screenSize() const {
    if (impl_->inFrame) return impl_->size;
    return glm::vec2(impl_->window->drawableSize());
}

ImFont* UiLayer::font(float pixelSize, FontStyle style) const {
    const auto& fonts = style == FontStyle::Bold ? impl_->bold : impl_->regular;
    auto it = fonts.lower_bound(pixelSize);
    if (it == fonts.end()) return std::prev(fonts.end())->second;
    return it->second;
}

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

uint32_t UiLayer::packColor(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace puff
