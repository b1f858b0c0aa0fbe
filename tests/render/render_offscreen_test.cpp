// Draws small known scenes into a hidden offscreen window and checks pixels.
#include "platform/render/detail/gl.h"
#include "platform/render/global_shader.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_layer.h"
#include "platform/render/window.h"
#include "tests/render/gl_driver_leaks.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace puff {
namespace {

constexpr int W = 90, H = 160;
const glm::vec3 SkyBottom(0.9f, 0.95f, 1.0f);
const glm::vec3 SkyTop(0.2f, 0.5f, 0.9f);

struct Pixel {
    int r, g, b;
};

class RenderOffscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowDesc d;
        d.width = W;
        d.height = H;
        d.hidden = true;
        d.vsync = false;
        window_ = Window::create(d, skipReason_).release();
        if (!window_) return;
        test::pinLoadedLibraries();
        renderer_ = SceneRenderer::create(skipReason_).release();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_ || !renderer_) GTEST_SKIP() << "no OpenGL context could be made offscreen: " << skipReason_;
        GlobalShader::reset();
    }

    // Camera at z = -5 looking along +Z at the origin; pale-to-blue sky; no fog.
    static RenderFrame baseFrame() {
        RenderFrame f;
        f.camera.position = {0, 0, -5};
        f.camera.fovYDegrees = 40.0f;
        f.sky.keys = {{0.0f, SkyBottom}, {1.0f, SkyTop}};
        f.fog.enabled = false;
        return f;
    }

    Pixel draw(const RenderFrame& f, int x, int y) {
        renderer_->render(f, window_->drawableSize());
        capture();
        return at(x, y);
    }
    void capture() {
        int w = 0, h = 0;
        ASSERT_TRUE(window_->readPixels(pixels_, w, h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }
    // Of the last capture; x from the left, y from the top.
    Pixel at(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static void expectNear(Pixel p, glm::vec3 c, int tol = 4) {
        EXPECT_NEAR(p.r, c.r * 255.0f, tol);
        EXPECT_NEAR(p.g, c.g * 255.0f, tol);
        EXPECT_NEAR(p.b, c.b * 255.0f, tol);
    }

    std::vector<uint8_t> pixels_;
    static Window* window_;
    static SceneRenderer* renderer_;
    static std::string skipReason_;
};

Window* RenderOffscreen::window_ = nullptr;
SceneRenderer* RenderOffscreen::renderer_ = nullptr;
std::string RenderOffscreen::skipReason_;

TEST_F(RenderOffscreen, SkyAtTheTopObjectInTheMiddle) {
    const Mesh box = makeBox();
    const MaterialRef red = Material::create("red", {1, 0, 0, 1});
    red->shading = Shading::Unlit;
    RenderFrame f = baseFrame();
    f.items.push_back({&box, -1, glm::mat4(1.0f), red.get()});
    expectNear(draw(f, W / 2, H / 2), {1, 0, 0});
    expectNear(at(W / 2, 0), SkyTop);
    expectNear(at(W / 2, H - 1), SkyBottom);

    // The backdrop can be replaced between frames.
    f.sky.keys = {{0.0f, {1, 1, 0}}, {1.0f, {1, 0.5f, 0}}};
    expectNear(draw(f, W / 2, 0), {1, 0.5f, 0});
}

TEST_F(RenderOffscreen, SoftLightKeepsTheShadedSideBrightAndCullsBackFaces) {
    const Mesh sphere = makeSphere(1.0f, 32, 16);
    const MaterialRef white = Material::create("white");
    RenderFrame f = baseFrame();
    f.light.direction = {1, 0, 0};  // from the left
    f.light.intensity = 0.6f;
    f.light.color = glm::vec3(1);
    f.light.ambient = glm::vec3(0.4f);
    f.items.push_back({&sphere, -1, glm::mat4(1.0f), white.get()});
    const Pixel lit = draw(f, W / 2 - 25, H / 2);
    const Pixel shaded = at(W / 2 + 25, H / 2);
    EXPECT_GT(lit.r, shaded.r + 40);
    EXPECT_GE(shaded.r, 0.4f * 255.0f - 3);  // ambient, never black

    // Light from behind the camera: the face towards us is the lit one, so back faces are culled.
    const Mesh box = makeBox();
    f.items = {{&box, -1, glm::mat4(1.0f), white.get()}};
    f.light.direction = {0, 0, 1};
    expectNear(draw(f, W / 2, H / 2), glm::vec3(1.0f));
}

TEST_F(RenderOffscreen, GlobalFillColourTintsOptedInMaterials) {
    const Mesh box = makeBox({0.8f, 0.8f, 0.8f});
    const MaterialRef body = Material::create("body", {1, 1, 1, 1});
    body->shading = Shading::Unlit;
    body->useGlobalColor = true;
    RenderFrame f = baseFrame();
    f.items.push_back({&box, -1, glm::mat4(1.0f), body.get()});

    // Default global colour (1,1,1,0): no fill.
    expectNear(draw(f, W / 2, H / 2), {1, 1, 1});
    GlobalShader::setColor(GlobalShader::MainColor, {0, 0, 1, 1});
    expectNear(draw(f, W / 2, H / 2), {0, 0, 1});
    body->setFloat(Material::ChangeFloat, 0.5f);
    expectNear(draw(f, W / 2, H / 2), {0.5f, 0.5f, 1});
    GlobalShader::setTexture(GlobalShader::MainTexture, Texture::solid({0, 1, 0, 1}));
    body->setFloat(Material::ChangeFloat, 1.0f);
    expectNear(draw(f, W / 2, H / 2), {0, 0, 0});  // blue × green texture
    body->useGlobalColor = false;
    expectNear(draw(f, W / 2, H / 2), {1, 1, 1});
}

TEST_F(RenderOffscreen, DeformedMeshIsUploadedAgain) {
    Mesh base = makeSphere(0.3f, 16, 8);
    addSwellShape(base, 0.6f);
    Mesh shown;
    deform(base, {}, std::vector<float>{0.0f}, shown);
    const MaterialRef green = Material::create("green", {0, 1, 0, 1});
    green->shading = Shading::Unlit;
    RenderFrame f = baseFrame();
    f.items.push_back({&shown, -1, glm::mat4(1.0f), green.get()});
    const int probeX = W / 2 + 20;  // outside the small sphere, inside the swollen one
    const Pixel before = draw(f, probeX, H / 2);
    EXPECT_GT(before.r, 100);  // sky, not green
    deform(base, {}, std::vector<float>{100.0f}, shown);
    expectNear(draw(f, probeX, H / 2), {0, 1, 0});
}

TEST_F(RenderOffscreen, ParticlesAndSubMeshes) {
    ParticleSettings s;
    s.burstCount = 1;
    s.emissionRate = 0;
    s.startSpeed = 0;
    s.startSize = 3.0f;
    s.startColor = {1, 0, 1, 1};
    s.endColor = {1, 0, 1, 1};
    ParticleSystem p(s);
    p.play();
    RenderFrame f = baseFrame();
    f.particles.push_back(p.drawItem());
    expectNear(draw(f, W / 2, H / 2), {1, 0, 1});

    // A box split in two pieces, only the second drawn: its first faces are missing.
    Mesh box = makeBox();
    box.subMeshes = {{0, 24}, {24, 12}};  // +X..-Y faces, then the +Z and -Z faces
    const MaterialRef blue = Material::create("blue", {0, 0, 1, 1});
    blue->shading = Shading::Unlit;
    f.particles.clear();
    f.items = {{&box, 1, glm::mat4(1.0f), blue.get()}};
    expectNear(draw(f, W / 2, H / 2), {0, 0, 1});
    f.items = {{&box, 0, glm::mat4(1.0f), blue.get()}};
    const Pixel hole = draw(f, W / 2, H / 2);
    EXPECT_GT(hole.r, 100);  // sky seen through
}

TEST_F(RenderOffscreen, UiDrawsOverTheSceneAndScreenshotIsUpright) {
    std::string err;
    UiLayerDesc desc;
    desc.fontSizes = {24.0f};
    auto ui = UiLayer::create(*window_, desc, err);
    ASSERT_NE(ui, nullptr) << err;

    RenderFrame f = baseFrame();
    renderer_->render(f, window_->drawableSize());
    ui->beginUiFrame();
    ASSERT_NE(ui->drawList(), nullptr);
    EXPECT_EQ(ui->screenSize(), glm::vec2(W, H));
    ui->drawList()->AddRectFilled(ImVec2(0, 0), ImVec2(W, 20), UiLayer::packColor({1, 0, 0, 1}));
    ui->drawList()->AddRectFilled(ImVec2(20, 60), ImVec2(70, 100), UiLayer::packColor({0, 1, 0, 1}), 8.0f);
    ui->drawText({5, 120}, "42", 24.0f, {0, 0, 0, 1}, FontStyle::Bold);
    const glm::vec2 textSize = ui->measureText("42", 24.0f);
    EXPECT_GT(textSize.x, 10.0f);
    ui->endUiFrame();
    EXPECT_EQ(ui->drawList(), nullptr);
    capture();

    expectNear(at(W / 2, 5), {1, 0, 0});
    expectNear(at(45, 80), {0, 1, 0});
    int dark = 0;
    for (int y = 120; y < 120 + static_cast<int>(textSize.y); ++y)
        for (int x = 5; x < 5 + static_cast<int>(textSize.x); ++x) dark += at(x, y).r < 80 ? 1 : 0;
    EXPECT_GT(dark, 10);

    const auto path = std::filesystem::temp_directory_path() / "puff_render_test.png";
    ASSERT_TRUE(window_->screenshot(path.string(), err)) << err;
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    EXPECT_GT(png[(5 * W + W / 2) * 4], 250);  // the red bar is at the top of the file
    EXPECT_LT(png[((H - 5) * W + W / 2) * 4], 250);
    stbi_image_free(png);
    std::filesystem::remove(path);

    EXPECT_FALSE(window_->screenshot("/nonexistent-dir/shot.png", err));
    EXPECT_NE(err.find("/nonexistent-dir/shot.png"), std::string::npos);
}

// The font atlas carries mipmap levels it never fills (they give it the sprites' texture
// state); text drawn well under the atlas's size must still come from the full-size glyphs,
// as dark as a larger size, and sprites beside it keep their own filtering.
TEST_F(RenderOffscreen, SmallTextReadsTheFullSizeAtlasBesideMipmappedSprites) {
    std::string err;
    UiLayerDesc desc;
    desc.fontSizes = {48.0f};
    desc.bold = false;
    auto ui = UiLayer::create(*window_, desc, err);
    ASSERT_NE(ui, nullptr) << err;
    std::string unused;
    std::vector<uint8_t> black(64 * 64 * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    const TextureRef sprite = Texture::fromPixels(64, 64, std::move(black), unused);
    // Darkest pixel of "8" at `size` drawn from the 48 px atlas, black on white.
    const auto darkest = [&](float size) {
        RenderFrame f = baseFrame();
        renderer_->render(f, window_->drawableSize());
        ui->beginUiFrame();
        ui->drawList()->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), UiLayer::packColor({1, 1, 1, 1}));
        ui->drawList()->AddImage(sprite->imTextureId(), ImVec2(60, 140), ImVec2(76, 156));
        ui->drawText({10, 10}, "8", size, {0, 0, 0, 1});
        ui->endUiFrame();
        capture();
        int low = 255;
        for (int y = 10; y < 10 + static_cast<int>(size); ++y)
            for (int x = 10; x < 10 + static_cast<int>(size); ++x) low = std::min(low, at(x, y).r);
        return low;
    };
    EXPECT_LT(darkest(48.0f), 40);
    EXPECT_LT(darkest(12.0f), 120) << "a quarter of the atlas size, still drawn from its glyphs";
    EXPECT_LT(at(68, 148).r, 8) << "the sprite is black (its alpha 255), drawn over the white";
}

// Fonts rasterised ahead (while the window opens) are taken by the next layer with the same
// fonts; a layer that wants others builds its own, and a missing face is still told.
TEST_F(RenderOffscreen, FontsPreparedAheadAreTakenOnlyByALayerWithTheSameFonts) {
    UiLayerDesc ahead;
    ahead.fontSizes = {30.0f};
    ahead.bold = false;
    UiLayerDesc other = ahead;
    other.fontSizes = {48.0f};
    const struct {
        const char* what;
        const UiLayerDesc* prepared;  // null: none
        const UiLayerDesc& wanted;
    } cases[] = {{"the same fonts", &ahead, ahead}, {"other sizes", &ahead, other}, {"none prepared", nullptr, other}};
    for (const auto& c : cases) {
        if (c.prepared) UiLayer::prepareFonts(*c.prepared);
        std::string err;
        auto ui = UiLayer::create(*window_, c.wanted, err);
        ASSERT_NE(ui, nullptr) << c.what << ": " << err;
        EXPECT_EQ(ui->font(1.0f)->FontSize, c.wanted.fontSizes[0]) << c.what;
        EXPECT_GT(ui->measureText("88", c.wanted.fontSizes[0]).x, c.wanted.fontSizes[0] * 0.8f) << c.what;
    }
    UiLayerDesc missing = ahead;
    missing.regularFont = "/nonexistent/Font.ttf";
    UiLayer::prepareFonts(missing);
    std::string err;
    EXPECT_EQ(UiLayer::create(*window_, missing, err), nullptr);
    EXPECT_NE(err.find("/nonexistent/Font.ttf"), std::string::npos) << err;
}

// The context lent to another thread is that thread's until taken back: GL work here is
// skipped meanwhile (the generation reads 0), and the UI warmed on the lent context draws
// once the layer takes it.
TEST_F(RenderOffscreen, ALentContextIsTheBorrowersUntilTakenBack) {
    const uint64_t generation = gl::contextGeneration();
    ASSERT_NE(generation, 0u);
    std::atomic<uint64_t> seen{0};
    window_->lendContext([&] { seen = gl::contextGeneration(); });
    EXPECT_EQ(gl::contextGeneration(), 0u) << "not this thread's while lent";
    window_->takeContextBack();
    EXPECT_EQ(seen, generation) << "the borrower's";
    EXPECT_EQ(gl::contextGeneration(), generation);
    window_->takeContextBack();  // without a loan: nothing

    UiLayer::warmUp(*window_);
    std::string err;
    UiLayerDesc desc;
    desc.fontSizes = {24.0f};
    auto ui = UiLayer::create(*window_, desc, err);
    ASSERT_NE(ui, nullptr) << err;
    renderer_->render(baseFrame(), window_->drawableSize());
    ui->beginUiFrame();
    ui->drawList()->AddRectFilled(ImVec2(0, 40), ImVec2(W, 60), UiLayer::packColor({1, 0, 0, 1}));
    ui->endUiFrame();
    capture();
    expectNear(at(W / 2, 50), {1, 0, 0});
    EXPECT_LT(at(0, 0).r, 200) << "the white warming triangle in the corner is gone under the sky";
}

// Meshes and textures made for one window draw again in the next one instead of using the
// dead names of the first context.
TEST(WindowCreate, ResourcesOutliveTheirWindowAndReuploadInTheNext) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const Mesh box = makeBox();
    const MaterialRef mat = Material::create("tex");
    mat->shading = Shading::Unlit;
    mat->texture = Texture::solid({0, 0.5f, 1, 1});
    RenderFrame f;
    f.camera.position = {0, 0, -3};
    f.items.push_back({&box, -1, glm::mat4(1.0f), mat.get()});
    WindowDesc d;
    d.width = 16;
    d.height = 16;
    d.hidden = true;
    for (int round = 0; round < 2; ++round) {
        std::string err;
        auto w = Window::create(d, err);
        if (!w) GTEST_SKIP() << "no OpenGL context could be made offscreen: " << err;
        test::pinLoadedLibraries();
        auto r = SceneRenderer::create(err);
        ASSERT_NE(r, nullptr) << err;
        r->render(f, w->drawableSize());
        std::vector<uint8_t> px;
        int pw = 0, ph = 0;
        ASSERT_TRUE(w->readPixels(px, pw, ph));
        const uint8_t* c = &px[(8 * 16 + 8) * 4];
        EXPECT_NEAR(c[1], 128, 3) << "round " << round;
        EXPECT_NEAR(c[2], 255, 3) << "round " << round;
    }
}

TEST(WindowCreate, WithoutAnyVideoDriverSaysSoInOneLine) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string err;
    WindowDesc d;
    d.hidden = true;
    auto w = Window::create(d, err);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
}

TEST(WindowCreate, NeverFallsBackToAnInvisibleWindowUnasked) {
    unsetenv("SDL_VIDEODRIVER");
    std::string err;
    WindowDesc d;
    d.hidden = true;
    d.width = 32;
    d.height = 32;
    auto w = Window::create(d, err);
    if (w) test::pinLoadedLibraries();
    const std::string driver = w ? w->videoDriver() : "";
    w.reset();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!err.empty()) {
        EXPECT_NE(err.find("no display"), std::string::npos) << err;
        EXPECT_NE(err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << err;
    } else {
        // A real display is there (a developer's desktop): any driver but the fallbacks is fine.
        EXPECT_NE(driver, "offscreen");
        EXPECT_NE(driver, "dummy");
    }
}

}  // namespace
}  // namespace puff
