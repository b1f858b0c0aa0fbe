// A text element: one string laid out in its rectangle (wrapped at spaces, aligned), with a
// font size in canvas units, a colour, bold and an outline. Texts do not catch the pointer
// unless asked (raycastTarget), so labels never block what lies under them.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/text_measure.h"

namespace puff {

class Text final : public Graphic {
    PUFF_TYPE(Text)
public:
    Text() { raycastTarget_ = false; }
    static void describe(Schema<Text>& s);

    const std::string& text() const { return text_; }
    void setText(std::string s) { text_ = std::move(s); }

    float fontSize = 40;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;  // canvas units

    // The lines of the text in this element's rectangle (local units).
    void layoutLines(const UiTextMeasurer& measurer, std::vector<TextLine>& out) const;
    void emit(UiDrawEmitter& out) const override;

private:
    std::string text_;
};

}  // namespace puff
