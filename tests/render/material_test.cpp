/*
 * Checks the data behind drawing without opening a window: materials held by shared references,
 * the global shader values, the sky gradient, and textures made from pixels, files or generator
 * names. Results are read back through getters and the textures' own pixels. The global shader
 * values are shared by the whole process, so the test that changes them resets them first and
 * last. The generated pictures are walked pixel by pixel to prove their smoothness and symmetry.
 */
#include "platform/render/material.h"
#include "platform/render/global_shader.h"
#include "platform/render/sky_backdrop.h"
#include "platform/render/texture.h"
#include "platform/render/texture_library.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

namespace puff {
namespace {

TEST(Material, SharedReferenceSeesChangesButCloneIsItsOwn) {
    MaterialRef shared = Material::create("enemy", {1, 0, 0, 1});
    shared->setFloat(Material::ChangeFloat, 0.25f);
    // Copying a MaterialRef copies the reference only, so the green set below shows through both
    // names. clone() runs before that change and keeps the red it saw.
    MaterialRef alsoShared = shared;
    MaterialRef own = shared->clone();

    shared->color = {0, 1, 0, 1};
    own->setFloat(Material::ChangeFloat, 0.9f);

    EXPECT_EQ(alsoShared->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(own->color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(shared->getFloat(Material::ChangeFloat), 0.25f);
    EXPECT_FLOAT_EQ(own->getFloat(Material::ChangeFloat), 0.9f);
    // The second argument is the fallback for a name that was not set. hasFloat comes afterwards,
    // so it also shows that the read did not store the 7.
    EXPECT_FLOAT_EQ(own->getFloat("_Missing", 7.0f), 7.0f);
    EXPECT_FALSE(own->hasFloat("_Missing"));
}

TEST(GlobalShader, DefaultsAndNullTextureFallBackToWhite) {
    GlobalShader::reset();
    EXPECT_EQ(GlobalShader::color(GlobalShader::MainColor), glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(GlobalShader::texture(GlobalShader::MainTexture), Texture::white());

    const TextureRef red = Texture::solid({1, 0, 0, 1});
    GlobalShader::setColor(GlobalShader::MainColor, {0.2f, 0.4f, 0.6f, 1.0f});
    GlobalShader::setTexture(GlobalShader::MainTexture, red);
    GlobalShader::setFloat("_Pulse", 3.0f);
    // Read back by literal name, which pins the strings behind MainColor and MainTexture: code
    // that uses the string reaches the same value.
    EXPECT_EQ(GlobalShader::color("_ColorMainGl"), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(GlobalShader::texture("_MainTexGl"), red);
    EXPECT_FLOAT_EQ(GlobalShader::getFloat("_Pulse"), 3.0f);

    GlobalShader::setTexture(GlobalShader::MainTexture, nullptr);
    EXPECT_EQ(GlobalShader::texture(GlobalShader::MainTexture), Texture::white());
    // Puts the defaults back, or tests run later in this process would start from this test's
    // colour.
    GlobalShader::reset();
}

TEST(SkyBackdrop, EvaluatesSortedKeysAndHoldsTheEnds) {
    // The keys are out of order. 0.0 lies before the first key at 0.25 and 2.0 after the last at
    // 1.0, so the end colours hold; 0.5 is halfway from 0.25 to 0.75 and gives half red, half
    // green.
    SkyBackdrop sky{{{1.0f, {0, 0, 1}}, {0.25f, {1, 0, 0}}, {0.75f, {0, 1, 0}}}};
    EXPECT_EQ(sky.evaluate(0.0f), glm::vec3(1, 0, 0));
    EXPECT_EQ(sky.evaluate(2.0f), glm::vec3(0, 0, 1));
    const glm::vec3 mid = sky.evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-6f);
    EXPECT_EQ(SkyBackdrop{}.evaluate(0.5f), glm::vec3(0));
}

TEST(Texture, RejectsWrongSizesAndNamesUnreadableFiles) {
    std::string err;
    // Four bytes a pixel make 2 × 2 × 4 = 16, so 15 is one short.
    EXPECT_EQ(Texture::fromPixels(2, 2, std::vector<uint8_t>(15), err), nullptr);
    EXPECT_NE(err.find("2x2"), std::string::npos);

    err.clear();
    EXPECT_EQ(Texture::load("/nonexistent/flag.png", err), nullptr);
    EXPECT_NE(err.find("/nonexistent/flag.png"), std::string::npos);
    EXPECT_EQ(err.find('\n'), std::string::npos);

    const TextureRef t = Texture::solid({1, 0, 0, 1});
    // 4 × 4 needs 64 bytes. The refused call must leave the old 1×1 picture in place, so the width
    // is still 1.
    EXPECT_FALSE(t->setPixels(4, 4, std::vector<uint8_t>(10)));
    EXPECT_EQ(t->width(), 1);
}

TEST(Texture, LoadsPngRowsTopFirst) {
    const auto path = std::filesystem::temp_directory_path() / "puff_texture_test.png";
    // 1×2: red on top, blue below.
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_NE(stbi_write_png(path.c_str(), 1, 2, 4, px, 4), 0);
    std::string err;
    const TextureRef t = Texture::load(path.string(), err);
    ASSERT_NE(t, nullptr) << err;
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixel(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(t->pixel(0, 1).a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(t->pixel(5, 9), t->pixel(0, 1));  // clamped to the edge
    std::filesystem::remove(path);
}

// The damage flash stretches this over the whole screen: it must be clear in the middle and
// deepen smoothly to the corners, with no bands (steps a stretched picture would show).
TEST(GeneratedTexture, TheVignetteDeepensSmoothlyFromTheMiddleToTheCorners) {
    TextureRef v = TextureLibrary::generated("vignette");
    ASSERT_TRUE(v);
    const int n = v->width();
    ASSERT_EQ(v->height(), n);
    auto alpha = [&](int x, int y) { return static_cast<int>(v->pixels()[(static_cast<size_t>(y) * n + x) * 4 + 3]); };
    EXPECT_EQ(alpha(n / 2, n / 2), 0) << "clear in the middle";
    EXPECT_GE(alpha(0, 0), 250) << "deepest in the corners";
    EXPECT_GT(alpha(0, n / 2), 100) << "the side edges show it";
    // From the middle outwards: along the half row, the half column and the diagonal.
    const std::pair<int, int> rays[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}};
    for (auto [dx, dy] : rays) {
        int last = alpha(n / 2, n / 2), levels = 0;
        // i ends at n/2 - 1, so with an even n the rays reach from column 1 to n - 1 and stay
        // inside the picture.
        for (int i = 1; i < n / 2; ++i) {
            const int a = alpha(n / 2 + dx * i, n / 2 + dy * i);
            EXPECT_GE(a, last) << "never lighter further out (" << dx << "," << dy << ") step " << i;
            EXPECT_LE(a - last, 6) << "no jump (" << dx << "," << dy << ") step " << i;
            if (a != last) ++levels;
            last = a;
        }
        // The loop takes n/2 - 1 steps, so 40 changes of level need a picture at least 82 pixels
        // wide.
        EXPECT_GE(levels, 40) << "a gradient, not a few bands (" << dx << "," << dy << ")";
    }
}

// Clamped pictures are handed out repeated when that cannot show (one texture state fewer for
// a software GL driver to compile shaders for): only those that read the same mirrored both
// ways, where a repeated edge meets its own mirror image. The others keep clamping, and the
// tiled patterns keep repeating.
TEST(GeneratedTexture, OnlyMirrorSymmetricPicturesTradeClampingForRepeating) {
    const struct {
        const char* name;
        bool tiled;
    } cases[] = {{"circle", false}, {"ring", false},   {"rounded", false}, {"frame", false}, {"vignette", false},
                 {"button", false}, {"star", false},   {"heart", false},   {"coin", false},  {"gradient", false},
                 {"flag3", false},  {"checker", true}, {"stripes", true},  {"dots", true}};
    int repeated = 0, clamped = 0;
    for (const auto& c : cases) {
        const TextureRef t = TextureLibrary::generated(c.name);
        ASSERT_TRUE(t) << c.name;
        const int n = t->width();
        bool symmetric = true;
        // Both loop conditions test the flag, so the first unequal pair ends the search. Column 0
        // is compared with n - 1, column 1 with n - 2, and rows likewise.
        for (int y = 0; y < n && symmetric; ++y)
            for (int x = 0; x < n && symmetric; ++x)
                symmetric = t->pixel(x, y) == t->pixel(n - 1 - x, y) && t->pixel(x, y) == t->pixel(x, n - 1 - y);
        const bool repeats = t->options().wrap == TextureWrap::Repeat;
        EXPECT_EQ(repeats, c.tiled || symmetric) << c.name;
        EXPECT_TRUE(t->options().mipmaps) << c.name;
        // Tiled patterns are left out of the tally, so the two minimums below prove that the other
        // pictures really fall into both groups.
        if (!c.tiled) ++(repeats ? repeated : clamped);
    }
    EXPECT_GE(repeated, 4) << "the round and rounded shapes are symmetric";
    EXPECT_GE(clamped, 4) << "the shaded and pointed ones are not";
}

}  // namespace
}  // namespace puff
