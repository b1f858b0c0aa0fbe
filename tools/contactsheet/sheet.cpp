/*
 * Reduces frames to thumbnails, chooses which ones to show and copies them onto one sheet. The
 * functions share no state: each leaves its input alone and returns a new value, which is empty
 * when there is nothing to work on. Pixels are addressed as (y * width + x) * 4, so an image's
 * rgba must hold exactly the rows its size promises.
 */
#include "tools/contactsheet/sheet.h"

#include <algorithm>
#include <cmath>

namespace contactsheet {

Image shrink(const Image& src, int width) {
    Image out;
    if (src.width <= 0 || src.height <= 0 || width <= 0) return out;
    // Never enlarges: a width beyond the source's keeps the source size.
    width = std::min(width, src.width);
    out.width = width;
    out.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(src.height) * width / src.width)));
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        // Each box ends where the next begins, so no source row is skipped or counted twice: 10
        // rows shrunk to 4 give 0-1, 2-4, 5-6 and 7-9. Columns are split the same way.
        const int y0 = y * src.height / out.height, y1 = std::max(y0 + 1, (y + 1) * src.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * src.width / out.width, x1 = std::max(x0 + 1, (x + 1) * src.width / out.width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src.rgba[(static_cast<std::size_t>(sy) * src.width + sx) * 4 + c];
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2,
            // where plain division gives 1.
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

Image tile(const std::vector<Image>& thumbs, int columns, int gap) {
    Image out;
    if (thumbs.empty()) return out;
    // Fewer thumbnails than columns narrow the sheet instead of leaving empty columns.
    columns = std::clamp(columns, 1, static_cast<int>(thumbs.size()));
    gap = std::max(gap, 0);
    int cellW = 0, cellH = 0;
    for (const Image& t : thumbs) {
        cellW = std::max(cellW, t.width);
        cellH = std::max(cellH, t.height);
    }
    // Rounds up so a part-filled last row counts: 12 thumbnails in 5 columns need 16 / 5 = 3 rows.
    const int rows = (static_cast<int>(thumbs.size()) + columns - 1) / columns;
    out.width = columns * cellW + (columns + 1) * gap;
    out.height = rows * cellH + (rows + 1) * gap;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = out.rgba[i + 1] = 24;
        out.rgba[i + 2] = 32;
        out.rgba[i + 3] = 255;
    }
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        const Image& t = thumbs[i];
        const int cx = gap + static_cast<int>(i % columns) * (cellW + gap);
        const int cy = gap + static_cast<int>(i / columns) * (cellH + gap);
        // Copied row by row, as the sheet's rows are longer than the thumbnail's. A thumbnail
        // smaller than its cell leaves background to its right and below.
        for (int y = 0; y < t.height; ++y)
            std::copy_n(&t.rgba[static_cast<std::size_t>(y) * t.width * 4], static_cast<std::size_t>(t.width) * 4,
                        &out.rgba[(static_cast<std::size_t>(cy + y) * out.width + cx) * 4]);
    }
    return out;
}

std::vector<long> spread(long first, long last, int count) {
    std::vector<long> out;
    if (count <= 0 || last < first) return out;
    // Handled apart because the division by count - 1 below would be by zero.
    if (count == 1) return {last};
    for (int i = 0; i < count; ++i) {
        const long f = first + static_cast<long>(std::llround(static_cast<double>(last - first) * i / (count - 1)));
        // The values never fall, so comparing with the last one removes all repeats: five over 0
        // to 2 give 0, 1, 1, 2, 2 and come out as 0, 1, 2.
        if (out.empty() || f != out.back()) out.push_back(f);
    }
    return out;
}

}  // namespace contactsheet
