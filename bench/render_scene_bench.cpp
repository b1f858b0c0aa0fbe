// Frame time of the game's drawing at 720x1280 offscreen: a street with 30 enemy-like figures
// (skinned swelling bodies, heads, limbs), particles and a full in-game UI, drawn through the
// render system exactly as the window loop does (engine frame, Render phase, swap). With
// PUFF_SCREENSHOT_DIR set the last frame is written there as render_scene_bench.png.
#include <benchmark/benchmark.h>
#include "platform/core/source_dir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/camera/camera_system.h"
#include "platform/core/engine.h"
#include "platform/core/template.h"
#include "platform/data/assets.h"
#include "platform/input/input.h"
#include "platform/render/render_register.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_register.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace puff;

// The chests and bodies pointers are borrowed from objects in the engine's scene, so they must not
// be used after close() has reset the engine.
struct Street {
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Input> input;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<RenderSystem> render;
    std::vector<Transform*> chests;
    std::vector<SkinnedMeshRenderer*> bodies;
    std::string error;

    // Stops at the first failure and leaves its reason in error. The 1 in setenv forces the
    // offscreen driver even if the environment names another. The asset root is set before the
    // loads below, which use relative paths.
    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        registerRenderTypes();
        registerCameraTypes();
        registerUiTypes();
        data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/render_scene");
        WindowDesc d;
        d.hidden = true;
        d.vsync = false;
        window = Window::create(d, error);
        if (!window) return false;
        engine = std::make_unique<Engine>();
        input = std::make_unique<Input>(*engine, 720, 1280);
        ui = std::make_unique<UiSystem>(*engine);
        render = RenderSystem::create(*engine, *window, error);
        if (!render) return false;
        // Five figures, the street and the UI from the demo scene; 25 more figures behind.
        if (!data::loadSceneFile(engine->scene(), "scenes/Demo", error)) return false;
        TemplateRef figure = data::loadTemplate("templates/Figure", error);
        if (!figure) return false;
        // Five columns from x -3 to 3 and five rows from z 16 to 28. For example, i = 7 is column
        // 2 of row 1, at x 0 and z 19.
        for (int i = 0; i < 25; ++i) {
            SceneObject& f = engine->scene().instantiate(*figure);
            f.transform().setPosition(
                {-3.0f + 1.5f * static_cast<float>(i % 5), 0, 16.0f + 3.0f * static_cast<float>(i / 5)});
        }
        // Collected after the instantiation, so that the lists cover the added figures as well as
        // those from the scene file.
        for (auto* s : engine->scene().findAll<SkinnedMeshRenderer>()) bodies.push_back(s);
        for (auto& o : engine->scene().objects())
            if (o && o->name == "Chest") chests.push_back(&o->transform());
        return true;
    }
    // Takes things down in the reverse of the order in which open() made them, since the later
    // ones were given references to the engine and the window. The members are declared in
    // creation order, so a Street that failed to open is destroyed in the same order.
    void close() {
        render.reset();
        ui.reset();
        input.reset();
        engine.reset();
        window.reset();
    }
};

// Argument 0 draws a still street and 1 an animated one. Each call builds its own Street before
// the loop, so loading is not part of the measured time.
void BM_SceneFrame(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    Street s;
    if (!s.open()) {
        state.SkipWithError(("no offscreen OpenGL scene: " + s.error).c_str());
        return;
    }
    // A smaller street would give a better time for less work, so the run is rejected instead of
    // reported.
    if (s.bodies.size() < 30 || s.chests.size() < 30) {
        state.SkipWithError("the street has fewer than 30 figures");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (animated) {
            // Every figure sways and swells a little: every body is deformed again each frame.
            const float t = static_cast<float>(frame) / 60.0f;
            // Chests sway by up to 12 degrees either way and blend weights move between 0 and 80.
            // Adding i shifts the phase, so neighbours differ.
            for (size_t i = 0; i < s.chests.size(); ++i)
                s.chests[i]->setLocalRotation(fromEulerDeg({0, 0, 12.0f * std::sin(t * 3.0f + static_cast<float>(i))}));
            for (size_t i = 0; i < s.bodies.size(); ++i)
                s.bodies[i]->setBlendShapeWeight(0, 40.0f + 40.0f * std::sin(t * 2.0f + static_cast<float>(i)));
        }
        s.engine->frame(1.0 / 60.0);
        s.window->swap();
        ++frame;
    }
    const RenderStats& st = s.render->lastStats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["uiCommands"] = static_cast<double>(s.ui->drawList().commands.size());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (const char* dir = std::getenv("PUFF_SCREENSHOT_DIR")) {
        // The loop ended with a swap, so one more frame is drawn, outside the timing, and captured
        // before any further swap.
        s.engine->frame(1.0 / 60.0);
        std::string err;
        if (!s.window->screenshot(std::string(dir) + "/render_scene_bench.png", err))
            std::fprintf(stderr, "%s\n", err.c_str());
    }
    s.close();
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->ArgName("animated")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
