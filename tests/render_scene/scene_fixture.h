// A small hidden offscreen window shared by a test suite, and per test an engine with input,
// the UI system and the render system, scenes loaded from tests/fixtures/render_scene through
// the real data loader, and pixel reads of what was drawn.
#pragma once
#include <gtest/gtest.h>
#include "platform/core/source_dir.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/camera_system.h"
#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/input/input.h"
#include "platform/render/global_shader.h"
#include "platform/render/material_library.h"
#include "platform/render/render_register.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_library.h"
#include "platform/render/window.h"
#include "platform/ui/ui_register.h"
#include "platform/ui/ui_system.h"
#include "tests/render/gl_driver_leaks.h"

namespace puff::test {

inline void registerSceneTypes() {
    registerRenderTypes();
    registerCameraTypes();
    registerUiTypes();
}

inline std::string fixtureRoot() { return std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/render_scene"; }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GlSceneTest : public ::testing::Test {
protected:
    static constexpr int W = 180, H = 320;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        registerSceneTypes();
        WindowDesc d;
        d.width = W;
        d.height = H;
        d.hidden = true;
        d.vsync = false;
        d.msaaSamples = 0;  // exact colours at edges
        window_ = Window::create(d, skipReason_).release();
        if (window_) pinLoadedLibraries();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL context could be made offscreen: " << skipReason_;
        data::setAssetRoot(fixtureRoot());
        GlobalShader::reset();
        MaterialLibrary::clear();
        TextureLibrary::clear();
        engine_ = std::make_unique<Engine>();
        input_ = std::make_unique<Input>(*engine_, W, H);
        ui_ = std::make_unique<UiSystem>(*engine_);
        RenderSystemDesc desc;
        desc.ui.fontSizes = {16.0f, 32.0f};
        std::string err;
        render_ = RenderSystem::create(*engine_, *window_, err, desc);
        ASSERT_NE(render_, nullptr) << err;
    }
    void TearDown() override {
        render_.reset();
        ui_.reset();
        input_.reset();
        engine_.reset();
    }

    void load(const std::string& scene) {
        std::string err;
        ASSERT_TRUE(data::loadSceneFile(engine_->scene(), scene, err)) << err;
    }
    // Runs frames (each draws in the Render phase) and reads what the last one drew.
    void frames(int n = 1) {
        engine_->runFrames(n);
        int w = 0, h = 0;
        ASSERT_TRUE(window_->readPixels(pixels_, w, h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }
    // x from the left, y from the top.
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, W - 1);
        y = std::clamp(y, 0, H - 1);
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static void expectNear(Rgb p, glm::vec3 c, int tol = 5) {
        EXPECT_NEAR(p.r, c.r * 255.0f, tol);
        EXPECT_NEAR(p.g, c.g * 255.0f, tol);
        EXPECT_NEAR(p.b, c.b * 255.0f, tol);
    }
    static glm::vec3 hex(unsigned rgb) {
        return glm::vec3(static_cast<float>((rgb >> 16) & 255u), static_cast<float>((rgb >> 8) & 255u),
                         static_cast<float>(rgb & 255u)) /
               255.0f;
    }
    SceneObject* find(const std::string& name) const {
        for (auto& o : engine_->scene().objects())
            if (o && o->name == name) return o.get();
        return nullptr;
    }
    // Writes the last frame when PUFF_SCREENSHOT_DIR is set, for looking at it.
    void keepShot(const std::string& name) const {
        if (const char* dir = std::getenv("PUFF_SCREENSHOT_DIR")) {
            std::string err;
            if (!window_->screenshot(std::string(dir) + "/" + name + ".png", err)) ADD_FAILURE() << err;
        }
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<RenderSystem> render_;
    std::vector<uint8_t> pixels_;
    static inline Window* window_ = nullptr;
    static inline std::string skipReason_;
};

}  // namespace puff::test
