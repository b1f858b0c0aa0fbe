/*
 * Breaks text into lines, then places them in a box. Placement waits until every line is known,
 * because vertical alignment needs the height of the whole block. Widths come from the measurer
 * passed in; the approximate one here adds up per-character em widths and needs no font.
 */
#include "platform/ui/text_measure.h"

#include <algorithm>

namespace puff {

namespace {
// Advance widths of DejaVu Sans in ems, by character class.
float glyphEm(unsigned char c) {
    if (c == ' ') return 0.318f;
    if (c >= '0' && c <= '9') return 0.636f;
    switch (c) {
        case 'i':
        case 'j':
        case 'l':
        case '\'':
        case '|': return 0.278f;
        case 'f':
        case 't':
        case 'r': return 0.39f;
        case 'm': return 0.974f;
        case 'w': return 0.818f;
        case 'W': return 0.989f;
        case 'M': return 0.863f;
        case 'I':
        case 'J': return 0.295f;
        case ',':
        case '.':
        case ':':
        case ';': return 0.318f;
        case '/':
        case '\\': return 0.337f;
        case '-': return 0.361f;
        case '+':
        case '=':
        case '<':
        case '>': return 0.838f;
        case '%': return 0.95f;
        case '!': return 0.4f;
        case '(':
        case ')':
        case '[':
        case ']': return 0.39f;
        default: break;
    }
    // The switch has already returned for unusually narrow or wide letters, so these ranges cover
    // only the rest.
    if (c >= 'A' && c <= 'Z') return 0.7f;
    if (c >= 'a' && c <= 'z') return 0.6f;
    return 0.6f;
}
}  // namespace

float ApproximateTextMeasurer::lineWidth(std::string_view text, float fontSize, bool bold) const {
    float em = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte of a multi-byte character
        // A multi-byte UTF-8 character counts once, at its lead byte: a two-byte letter at size 40
        // is 0.65 * 40 = 26 wide.
        em += c < 0x80 ? glyphEm(c) : 0.65f;
    }
    return em * fontSize * (bold ? 1.08f : 1.0f);
}

const ApproximateTextMeasurer& ApproximateTextMeasurer::shared() {
    static const ApproximateTextMeasurer m;
    return m;
}

void layoutText(std::string_view text, Vec2 boxSize, const TextLayoutStyle& style, const UiTextMeasurer& measurer,
                std::vector<TextLine>& out) {
    out.clear();
    // Past this check at least one line is always added, so out.size() - 1 below cannot wrap
    // around.
    if (text.empty() || !(style.fontSize > 0)) return;
    auto width = [&](std::string_view s) { return measurer.lineWidth(s, style.fontSize, style.bold); };
    // Trailing spaces go before measuring, or they would push right-aligned and centred lines off.
    // Empty lines are kept, as they take up height.
    auto addLine = [&](std::string_view s) {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        out.push_back({std::string(s), Vec2(0), width(s)});
    };

    std::size_t start = 0;
    // The <= gives text ending in a newline a last empty line: "a\n" makes two lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!style.wrap || !(boxSize.x > 0) || width(para) <= boxSize.x) {
            addLine(para);
        } else {
            // Greedy: as many words as fit; a word wider than the box keeps a line of its own.
            std::size_t lineStart = 0, lastBreak = std::string_view::npos;
            for (std::size_t i = 0; i <= para.size(); ++i) {
                // The end of the paragraph counts as a break, so the last word is tested as well.
                if (i < para.size() && para[i] != ' ') continue;
                // With room for five equal-width characters, "aa bb cc" fits up to the second
                // space; at the end it is too wide, so "aa bb" is added and "cc" is left for the
                // call after the loop. Requiring lastBreak > lineStart keeps leading spaces from
                // making an empty line.
                if (width(para.substr(lineStart, i - lineStart)) > boxSize.x && lastBreak != std::string_view::npos &&
                    lastBreak > lineStart) {
                    addLine(para.substr(lineStart, lastBreak - lineStart));
                    lineStart = lastBreak + 1;
                    while (lineStart < para.size() && para[lineStart] == ' ') ++lineStart;
                }
                lastBreak = i;
            }
            addLine(para.substr(lineStart));
        }
        start = end + 1;
    }

    const float step = measurer.lineHeight(style.fontSize) * std::max(style.lineSpacing, 0.0f);
    // The last line counts its plain height, not the spaced step: three lines of height 40 at
    // spacing 1.5 take 2 * 60 + 40 = 160.
    const float blockHeight = step * static_cast<float>(out.size() - 1) + measurer.lineHeight(style.fontSize);
    const Vec2 f = anchorFactors(style.alignment);
    // A factor of 1 starts at the top edge. At 0.5, a block of 160 in a box of 200 starts at 20; a
    // taller block gets a negative start and sticks out evenly.
    const float top = (boxSize.y - blockHeight) * (1.0f - f.y);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].offset = {(boxSize.x - out[i].width) * f.x, top + step * static_cast<float>(i)};
}

}  // namespace puff
