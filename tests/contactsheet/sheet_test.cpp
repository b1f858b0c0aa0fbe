// The contact sheet's pieces: thumbnails average the pixels they cover, the tiles sit in a
// grid with gaps on a dark ground, and the shots are spread evenly over the captured frames.
#include <gtest/gtest.h>

#include <vector>

#include "tools/contactsheet/sheet.h"

using contactsheet::Image;

namespace {

Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image im{w, h, {}};
    for (int i = 0; i < w * h; ++i) im.rgba.insert(im.rgba.end(), {r, g, b, 255});
    return im;
}

const std::uint8_t* at(const Image& im, int x, int y) {
    return &im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
}

}  // namespace

TEST(ContactSheet, AThumbnailAveragesTheBoxesItCoversAndKeepsTheAspect) {
    // Left half black, right half white, 8x4 shrunk to 2 across: one black, one white pixel a row.
    Image src = filled(8, 4, 0, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            for (int c = 0; c < 3; ++c) src.rgba[(static_cast<std::size_t>(y) * 8 + x) * 4 + c] = 255;
    const Image t = contactsheet::shrink(src, 2);
    ASSERT_EQ(t.width, 2);
    ASSERT_EQ(t.height, 1);
    EXPECT_EQ(at(t, 0, 0)[0], 0);
    EXPECT_EQ(at(t, 1, 0)[0], 255);
    // Shrunk to 3 across, the middle pixel straddles the edge and comes out grey.
    const Image odd = contactsheet::shrink(src, 3);
    EXPECT_EQ(odd.height, 2);
    EXPECT_GT(at(odd, 1, 0)[0], 0);
    EXPECT_LT(at(odd, 1, 0)[0], 255);
    // Never larger than the frame; nothing from nothing.
    EXPECT_EQ(contactsheet::shrink(src, 100).width, 8);
    EXPECT_TRUE(contactsheet::shrink(Image{}, 10).rgba.empty());
}

TEST(ContactSheet, TilesFillAGridWithGapsAndShotsSpreadOverTheFrames) {
    const std::vector<Image> thumbs = {filled(4, 6, 200, 0, 0), filled(4, 6, 0, 200, 0), filled(4, 6, 0, 0, 200)};
    const Image sheet = contactsheet::tile(thumbs, 2, 1);
    ASSERT_EQ(sheet.width, 2 * 4 + 3);
    ASSERT_EQ(sheet.height, 2 * 6 + 3);
    EXPECT_EQ(at(sheet, 1, 1)[0], 200) << "the first tile, top left inside the gap";
    EXPECT_EQ(at(sheet, 6, 1)[1], 200) << "the second to its right";
    EXPECT_EQ(at(sheet, 1, 8)[2], 200) << "the third on the next row";
    EXPECT_EQ(at(sheet, 0, 0)[0], 24) << "the gaps and the empty cell show the ground";
    EXPECT_EQ(at(sheet, 8, 10)[2], 32);
    EXPECT_TRUE(contactsheet::tile({}, 4, 6).rgba.empty());

    EXPECT_EQ(contactsheet::spread(0, 54, 4), (std::vector<long>{0, 18, 36, 54}));
    EXPECT_EQ(contactsheet::spread(0, 2, 12), (std::vector<long>{0, 1, 2})) << "no frame twice";
    EXPECT_EQ(contactsheet::spread(0, 9, 1), (std::vector<long>{9})) << "one shot: the last frame";
    EXPECT_TRUE(contactsheet::spread(0, -1, 3).empty());
}
