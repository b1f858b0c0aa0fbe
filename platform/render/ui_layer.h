// Dear ImGui used as a 2D drawing surface for the game's own widget tree: one draw list over
// the whole screen in pixels (origin top left, y down), DejaVu fonts at a few atlas sizes.
// No ImGui widgets and no ImGui input: pointer handling belongs to the UI layer.
#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace puff {

class Window;

enum class FontStyle { Regular, Bold };

struct UiLayerDesc {
    // One atlas per size and style; text is drawn at any size from the nearest larger one.
    std::vector<float> fontSizes{24.0f, 36.0f, 56.0f, 96.0f};
    bool bold = true;
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class UiLayer {
public:
    // Needs the window; one UI layer at a time. Errors name a missing font file.
    [[nodiscard]] static std::unique_ptr<UiLayer> create(Window& window, const UiLayerDesc& desc, std::string& error);
    // Starts reading and rasterising the fonts of `desc` on a thread of its own (tens of
    // milliseconds), for the next create() with the same fonts to take: called before the
    // window opens, they are ready by the time it is.
    static void prepareFonts(const UiLayerDesc& desc);
    // Lends the window's GL context to a thread that builds the UI's program and draws with
    // it once, so that a software GL driver compiles its shader while the game loads; the
    // next create() on this window takes it. No GL call on this thread until then (see
    // Window::lendContext; create() and RenderSystem::create take the context back).
    static void warmUp(Window& window);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // Opens the frame's draw list; everything added before endUiFrame() is drawn over the scene
    // in the order added.
    void beginUiFrame();
    ImDrawList* drawList() const;  // null outside begin/end
    void endUiFrame();

    glm::vec2 screenSize() const;  // pixels, as the draw list sees them

    // The atlas to draw `pixelSize` text from: the smallest one at least that big, else the
    // largest. Pass it to ImDrawList::AddText together with the wanted pixel size.
    ImFont* font(float pixelSize, FontStyle style = FontStyle::Regular) const;
    glm::vec2 measureText(std::string_view text, float pixelSize, FontStyle style = FontStyle::Regular) const;
    void drawText(glm::vec2 topLeft, std::string_view text, float pixelSize, glm::vec4 color,
                  FontStyle style = FontStyle::Regular);
    static uint32_t packColor(glm::vec4 color);

private:
    UiLayer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puff
