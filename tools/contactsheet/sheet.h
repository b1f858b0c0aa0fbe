// A contact sheet: frames shrunk to thumbnails by averaging boxes of pixels and laid out left
// to right, top to bottom, on a dark background with a gap between them.
#pragma once
#include <cstdint>
#include <vector>

namespace contactsheet {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// `src` shrunk (or kept) to `width` pixels across, its height following the aspect ratio.
Image shrink(const Image& src, int width);

// The thumbnails tiled `columns` across with `gap` pixels round each; every cell takes the
// size of the largest thumbnail. An empty list gives an empty image.
Image tile(const std::vector<Image>& thumbs, int columns, int gap);

// `count` frame numbers spread evenly over [first, last], both ends included (fewer when
// the range holds fewer frames).
std::vector<long> spread(long first, long last, int count);

}  // namespace contactsheet
