// The screenshot check of the CI: a frame of the game passes; a blank frame, a frame that is
// mostly one colour, a tiny image and a file that is no PNG fail, each with its reason.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/levelgen/picture_check.h"

namespace fs = std::filesystem;

namespace {

class PictureCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("puffshot-picture-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A w x h picture: `fill` everywhere, then `painted` (a share of the rows from the
    // bottom) covered by a colourful pattern.
    std::string png(const char* name, int w, int h, double painted) {
        std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
                const bool pattern = y >= h * (1 - painted);
                p[0] = pattern ? static_cast<unsigned char>(x * 255 / w) : 90;
                p[1] = pattern ? static_cast<unsigned char>(y * 255 / h) : 160;
                p[2] = pattern ? static_cast<unsigned char>((x ^ y) & 0xff) : 240;
            }
        const std::string file = (dir / name).string();
        EXPECT_TRUE(stbi_write_png(file.c_str(), w, h, 3, px.data(), w * 3));
        return file;
    }
    fs::path dir;
};

TEST_F(PictureCheck, TellsAPictureFromABlankFrame) {
    EXPECT_TRUE(levelgen::checkPicture(png("scene.png", 360, 640, 0.7)).ok);
    struct Case {
        std::string file;
        const char* reason;
    };
    std::ofstream(dir / "text.png") << "not an image";
    const Case bad[] = {{png("blank.png", 360, 640, 0), "looks blank"},
                        {png("sky.png", 360, 640, 0.3), "looks blank"},
                        {png("tiny.png", 32, 32, 1), "too small"},
                        {(dir / "text.png").string(), "not a readable PNG"},
                        {(dir / "missing.png").string(), "not a readable PNG"}};
    for (const Case& c : bad) {
        const auto v = levelgen::checkPicture(c.file);
        EXPECT_FALSE(v.ok) << c.file;
        EXPECT_NE(v.reason.find(c.file), std::string::npos) << v.reason;
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
    }
}

}  // namespace
