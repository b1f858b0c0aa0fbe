// The state the draw pass hands to each graphic: where world points land in the window,
// the clip rectangle, the visual scale of pressed buttons, and the list being filled.
#pragma once
#include "platform/ui/text_measure.h"
#include "platform/ui/ui_draw.h"

namespace puff {

class SceneObject;

struct UiDrawEmitter {
    UiDrawList* list = nullptr;
    const UiTextMeasurer* measurer = nullptr;
    Vec2 screen{0};
    UiRect clip;            // screen pixels, y up
    float visualScale = 1;  // a pressed button's scale, about visualOffset's fixed point
    Vec2 visualOffset{0};
    const SceneObject* source = nullptr;

    // World point (screen pixels, y up) to window pixels (y down), after the visual scale.
    Vec2 toWindow(const Vec3& world) const {
        const Vec2 p = Vec2(world) * visualScale + visualOffset;
        return {p.x, screen.y - p.y};
    }
    UiDrawCommand& begin(UiDrawKind kind, std::uint32_t color);
};

}  // namespace puff
