// What the UI draws in one frame, as a flat list the render layer turns into Dear ImGui draw
// list calls (it never builds ImGui widgets). Coordinates are window pixels with the origin
// at the top-left corner and y down, as ImGui has them; colours are packed as ImGui packs
// them (IM_COL32: red in the low byte, alpha in the high byte).
//
//   Rect:      AddRectFilled(min, max, color, rounding)
//   Triangles: vertices [firstVertex, +vertexCount) and indices [firstIndex, +indexCount)
//              (indices count from the command's first vertex); texture names the sprite,
//              empty for plain colour (use a white texel). PrimReserve + PrimWriteVtx/Idx.
//   Text:      AddText(font of fontSize pixels, bold or regular, min, color, text); min is
//              the top-left of the line, max its measured extent.
// Every command carries the clip rectangle it is drawn in (PushClipRect(clipMin, clipMax)).
// Commands are in drawing order: canvases by sort order, then the tree depth first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace puff {

class SceneObject;

enum class UiDrawKind : int { Rect, Triangles, Text };

struct UiVertex {
    Vec2 pos;
    Vec2 uv;  // texture space, (0, 0) at the top-left texel
    std::uint32_t color;
};

struct UiDrawCommand {
    UiDrawKind kind = UiDrawKind::Rect;
    Vec2 min{0}, max{0};          // bounds of what is drawn
    Vec2 clipMin{0}, clipMax{0};  // drawn only inside
    std::uint32_t color = 0xffffffffu;
    float rounding = 0;   // Rect: corner radius in pixels
    std::string texture;  // Triangles: sprite name, empty for plain colour
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Triangles
    std::string text;                                                                // Text: one line
    float fontSize = 0;                                                              // Text: pixels
    bool bold = false;                                                               // Text
    Ref<SceneObject> source;                                                         // the element that made it
};

struct UiDrawList {
    std::vector<UiDrawCommand> commands;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    Vec2 screenSize{0};
    void clear() {
        commands.clear();
        vertices.clear();
        indices.clear();
    }
};

// ImGui's packing of a colour (channels clamped to 0..1).
std::uint32_t packColor(const Color& c);

}  // namespace puff
