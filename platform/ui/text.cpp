/*
 * Turns one string into draw commands, one or more for each non-empty line. emit asks layoutLines
 * for lines in local units, which layoutText computes, then maps each line's corner to window
 * pixels and scales its size to match. Outline copies and fill are separate commands, so their
 * order in the list decides what covers what.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/core/value_type.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_emitter.h"

namespace puff {

PUFF_DEFINE(Text, Graphic)

void Text::describe(Schema<Text>& s) {
    s.field("text", &Text::text_)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .op("SetText", &Text::setText);
}

void Text::layoutLines(const UiTextMeasurer& measurer, std::vector<TextLine>& out) const {
    const RectTransform* rt = rectTransform();
    // Without a rectangle the box is zero wide, which layoutText takes as no wrapping.
    const Vec2 box = rt ? rt->rect().size : Vec2(0);
    layoutText(text_, box, {fontSize, bold, wrap, lineSpacing, alignment}, measurer, out);
}

void Text::emit(UiDrawEmitter& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) return;
    const Color c = drawColor();
    // Written as a negation so that a NaN alpha is skipped too.
    if (!(c.a > 0)) return;
    std::vector<TextLine> lines;
    layoutLines(*out.measurer, lines);
    const UiRect r = rt->rect();
    const Mat4& m = transform().localToWorld();
    // Column 1 of the matrix is the local y axis, so its length is the vertical scale; widths use
    // it as well.
    const float scale = glm::length(Vec3(m[1])) * out.visualScale;
    const float px = fontSize * scale;
    if (!(px > 0.5f)) return;
    const float lineHeight = out.measurer->lineHeight(fontSize) * scale;
    // The outline fades with the text: 0.5 outline alpha under 0.5 text alpha gives 0.25.
    const Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
    const float ow = outline ? outlineWidth * scale : 0.0f;
    static const Vec2 around[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

    for (const TextLine& line : lines) {
        if (line.text.empty()) continue;
        // Line offsets run down from the top while the rectangle's y runs up, hence the
        // subtraction.
        const Vec2 topLeft = out.toWindow(Vec3(m * Vec4(r.min.x + line.offset.x, r.max().y - line.offset.y, 0, 1)));
        const Vec2 extent(line.width * scale, lineHeight);
        auto add = [&](Vec2 at, std::uint32_t color) {
            UiDrawCommand& cmd = out.begin(UiDrawKind::Text, color);
            cmd.min = at;
            cmd.max = at + extent;
            cmd.text = line.text;
            cmd.fontSize = px;
            cmd.bold = bold;
        };
        // The copies must come before the fill, which would otherwise be covered by them.
        if (ow > 0 && oc.a > 0)
            for (const Vec2& d : around) add(topLeft + d * ow, packColor(oc));
        add(topLeft, packColor(c));
    }
}

}  // namespace puff
