/*
 * Walks the widget tree's command list in order and appends the visible commands to the open
 * frame's ImGui draw list, so later ones cover earlier ones. drawUiList sets a clip rectangle
 * around each drawn command and hands vertex geometry to drawTriangles, which checks its ranges
 * first. lastFullScreenCover finds an index that drawing can start from, because nothing before it
 * would be seen. The text measurer answers layout's width questions from a UI layer's fonts.
 */
#include "platform/render/ui_renderer.h"

#include "platform/render/texture_library.h"

#include <imgui.h>

#include <algorithm>

namespace puff {

// The negated test also catches a NaN size, which gives width 0.
float UiLayerTextMeasurer::lineWidth(std::string_view text, float fontSize, bool bold) const {
    if (text.empty() || !(fontSize > 0)) return 0;
    return layer_->measureText(text, fontSize, bold ? FontStyle::Bold : FontStyle::Regular).x;
}

namespace {

// Indices count from the command's own first vertex: with firstVertex 40, index 2 means list
// vertex 42. The checks come before PrimReserve because reserved space has to be filled
// completely.
void drawTriangles(const UiDrawCommand& c, const UiDrawList& list, ImDrawList& dl) {
    const size_t v0 = c.firstVertex, i0 = c.firstIndex;
    if (c.vertexCount == 0 || c.indexCount < 3 || v0 + c.vertexCount > list.vertices.size() ||
        i0 + c.indexCount > list.indices.size())
        return;
    for (size_t i = 0; i < c.indexCount; ++i)
        if (list.indices[i0 + i] >= c.vertexCount) return;  // a broken command draws nothing
    TextureRef tex = c.texture.empty() ? nullptr : TextureLibrary::sprite(c.texture);
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    if (tex) dl.PushTextureID(tex->imTextureId());
    // Seven indices give 2 triangles and the seventh is dropped, so the counts reserved and
    // written agree.
    const int triangles = static_cast<int>(c.indexCount / 3);
    dl.PrimReserve(triangles * 3, static_cast<int>(c.vertexCount));
    // Read after reserving: a full buffer may start a new vertex range.
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    for (size_t i = 0; i < c.vertexCount; ++i) {
        const UiVertex& v = list.vertices[v0 + i];
        dl.PrimWriteVtx(ImVec2(v.pos.x, v.pos.y), tex ? ImVec2(v.uv.x, v.uv.y) : white, v.color);
    }
    for (int i = 0; i < triangles * 3; ++i)
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + list.indices[i0 + static_cast<size_t>(i)]));
    if (tex) dl.PopTextureID();
}

}  // namespace

// When nothing covers the screen the result is the list's size, which as drawUiList's `first`
// would leave out every command, so a caller has to tell that case apart.
std::size_t lastFullScreenCover(const UiDrawList& list, Vec2 screen) {
    for (std::size_t i = list.commands.size(); i-- > 0;) {
        const UiDrawCommand& c = list.commands[i];
        if (c.kind == UiDrawKind::Rect && (c.color >> 24) == 0xffu && !(c.rounding > 0) && c.min.x <= 0 &&
            c.min.y <= 0 && c.max.x >= screen.x && c.max.y >= screen.y && c.clipMin.x <= 0 && c.clipMin.y <= 0 &&
            c.clipMax.x >= screen.x && c.clipMax.y >= screen.y)
            return i;
    }
    return list.commands.size();
}

UiDrawCounts drawUiList(const UiDrawList& list, UiLayer& layer, std::size_t first) {
    UiDrawCounts counts;
    ImDrawList* dl = layer.drawList();
    if (!dl) return counts;
    first = std::min(first, list.commands.size());
    counts.skipped = static_cast<int>(first);
    for (std::size_t k = first; k < list.commands.size(); ++k) {
        const UiDrawCommand& c = list.commands[k];
        // A clip from x -20 to 0 becomes 0 to 0 here, so the command is skipped.
        const Vec2 lo = glm::max(c.clipMin, Vec2(0)), hi = c.clipMax;
        if (!(hi.x > lo.x && hi.y > lo.y) || (c.color >> 24) == 0) {
            ++counts.skipped;
            continue;
        }
        dl->PushClipRect(ImVec2(lo.x, lo.y), ImVec2(hi.x, hi.y), false);
        switch (c.kind) {
            case UiDrawKind::Rect:
                // The radius is held to half the shorter side: 50 on a 100x20 panel becomes 10.
                // The inner max keeps clamp's upper bound from going below 0 for an inverted
                // rectangle.
                dl->AddRectFilled(ImVec2(c.min.x, c.min.y), ImVec2(c.max.x, c.max.y), c.color,
                                  std::clamp(c.rounding, 0.0f,
                                             std::max(0.0f, 0.5f * std::min(c.max.x - c.min.x, c.max.y - c.min.y))));
                ++counts.rects;
                break;
            case UiDrawKind::Triangles:
                drawTriangles(c, list, *dl);
                ++counts.triangles;
                break;
            case UiDrawKind::Text:
                if (!c.text.empty() && c.fontSize > 0.5f) {
                    ImFont* f = layer.font(c.fontSize, c.bold ? FontStyle::Bold : FontStyle::Regular);
                    dl->AddText(f, c.fontSize, ImVec2(c.min.x, c.min.y), c.color, c.text.data(),
                                c.text.data() + c.text.size());
                }
                ++counts.texts;
                break;
        }
        dl->PopClipRect();
    }
    return counts;
}

}  // namespace puff
