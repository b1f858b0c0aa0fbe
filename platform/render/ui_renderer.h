// Turns the widget tree's flat draw list into Dear ImGui draw-list calls on the UI layer:
// panels (rounded or not), sprite and fill geometry, and texts in the DejaVu atlas nearest
// the wanted size, each inside its clip rectangle. Also lends the UI layer's real font
// metrics to the widget layout.
#pragma once
#include <cstddef>

#include "platform/render/ui_layer.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/ui_draw.h"

namespace puff {

class UiLayerTextMeasurer final : public UiTextMeasurer {
public:
    explicit UiLayerTextMeasurer(const UiLayer& layer) : layer_(&layer) {}
    float lineWidth(std::string_view text, float fontSize, bool bold) const override;

private:
    const UiLayer* layer_;
};

struct UiDrawCounts {
    int rects = 0, triangles = 0, texts = 0, skipped = 0;
};

// Draws `list` into the layer's open frame (between beginUiFrame and endUiFrame). Sprites are
// resolved by name through the texture library; an unknown sprite draws its colour alone.
// Commands before `first` are left out (counted as skipped).
UiDrawCounts drawUiList(const UiDrawList& list, UiLayer& layer, std::size_t first = 0);

// The last command of `list` that hides everything drawn before it, the 3D scene included: a
// square-cornered opaque panel over the whole `screen`, unclipped. The list's size when none does.
std::size_t lastFullScreenCover(const UiDrawList& list, Vec2 screen);

}  // namespace puff
