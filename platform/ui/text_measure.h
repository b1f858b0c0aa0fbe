// Text measuring and line layout for Text elements. The renderer can hand in a measurer on
// its real font; without one an approximation of DejaVu Sans widths is used, so headless
// layout stays close to what the window shows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace puff {

class UiTextMeasurer {
public:
    virtual ~UiTextMeasurer() = default;
    // Width of one line of text at a font size, in the units of the font size.
    virtual float lineWidth(std::string_view text, float fontSize, bool bold) const = 0;
    // Distance between the tops of two lines.
    virtual float lineHeight(float fontSize) const { return fontSize; }
};

class ApproximateTextMeasurer final : public UiTextMeasurer {
public:
    float lineWidth(std::string_view text, float fontSize, bool bold) const override;
    static const ApproximateTextMeasurer& shared();
};

struct TextLine {
    std::string text;
    Vec2 offset{0};  // top-left of the line from the top-left of the box, y down
    float width = 0;
};

struct TextLayoutStyle {
    float fontSize = 40;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// Breaks text into lines (at '\n', and at spaces to fit the width when wrapping) and aligns
// them in a box of the given size.
void layoutText(std::string_view text, Vec2 boxSize, const TextLayoutStyle& style, const UiTextMeasurer& measurer,
                std::vector<TextLine>& out);

}  // namespace puff
