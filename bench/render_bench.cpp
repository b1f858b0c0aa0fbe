// Frame time of the scene renderer at 720×1280 offscreen: 30 enemy-like figures of nine
// pieces each on a ground, with and without ~50 UI rects and texts, and with swelling bodies
// deformed and re-uploaded every frame. Also writes the scene to /tmp/render_demo.png.
#include "platform/render/mesh_shapes.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_layer.h"
#include "platform/render/window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace puff {
namespace {

// One piece of a figure, as fillFrame lays it out before copying it into frame.items. The pointers
// are borrowed from the meshes and materials of BenchScene.
struct Part {
    const Mesh* mesh;
    // Despite the name this is the full transform: fillFrame starts it from the figure's root
    // matrix, and it goes into the frame item unchanged.
    glm::mat4 local;
    const Material* material;
};

// frame.items holds raw pointers to the meshes and materials stored here, so the object has to
// stay in place while its frame is in use.
struct BenchScene {
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<UiLayer> ui;
    Mesh body, limb, head, small, ground, crate;
    std::vector<Mesh> swollen;  // one deformed body per figure
    MaterialRef skin, face, dark, groundMat, crateMat, bodyMats[3];
    ParticleSystem puff;
    RenderFrame frame;
    std::vector<glm::mat4> figures;
    std::string error;

    // Returns false at the first step that fails, with the later pointers still null, which is
    // what runFrames tests. The variable is set before the window is created because SDL reads it
    // when its video starts, and the 0 keeps a driver already chosen in the environment.
    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowDesc d;
        d.hidden = true;
        d.vsync = false;
        if (const char* msaa = std::getenv("PUFF_BENCH_MSAA")) d.msaaSamples = std::atoi(msaa);
        window = Window::create(d, error);
        if (!window) return false;
        renderer = SceneRenderer::create(error);
        if (!renderer) return false;
        ui = UiLayer::create(*window, UiLayerDesc{}, error);
        if (!ui) return false;
        build();
        return true;
    }

    // Sets up what the frames share: meshes, materials, camera, sky, figure positions and
    // particles. fillFrame then rebuilds the item lists from it.
    void build() {
        body = makeCapsule(0.42f, 1.3f, 24, 8);
        addSwellShape(body, 0.25f);
        limb = makeCapsule(0.13f, 0.75f, 16, 4);
        head = makeSphere(0.34f, 24, 16);
        small = makeSphere(0.14f, 16, 8);
        ground = makePlane(40.0f, 120.0f, 8);
        crate = makeBox({1.2f, 1.2f, 1.2f});
        const glm::vec4 bodyColours[3] = {{1.0f, 0.45f, 0.62f, 1}, {0.62f, 0.48f, 1.0f, 1}, {1.0f, 0.66f, 0.3f, 1}};
        for (int i = 0; i < 3; ++i) {
            bodyMats[i] = Material::create("body", bodyColours[i]);
            bodyMats[i]->useGlobalColor = true;
        }
        skin = Material::create("skin", {1.0f, 0.86f, 0.72f, 1});
        face = Material::create("face", {0.25f, 0.2f, 0.3f, 1});
        dark = Material::create("limbs", {0.36f, 0.36f, 0.52f, 1});
        groundMat = Material::create("ground", {0.55f, 0.86f, 0.5f, 1});
        crateMat = Material::create("crate", {0.95f, 0.78f, 0.45f, 1});
        crateMat->shading = Shading::Flat;

        frame.camera.position = {0.0f, 4.2f, -9.0f};
        frame.camera.rotation = glm::angleAxis(glm::radians(16.0f), glm::vec3(1, 0, 0));
        frame.camera.fovYDegrees = 60.0f;
        frame.sky.keys = {{0.0f, {0.99f, 0.93f, 0.86f}}, {0.45f, {0.72f, 0.88f, 1.0f}}, {1.0f, {0.38f, 0.66f, 0.98f}}};
        // Six rows of five, with odd rows shifted by 0.7. The yaw is 180 degrees plus a multiple
        // of 12 between -36 and 36. Row 1, column 2 lands at x 0.7, z 7.5, and since 7 % 7 - 3 is
        // -3, it is turned by 144 degrees.
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 5; ++col) {
                const float x = (static_cast<float>(col) - 2.0f) * 2.2f + (row % 2 ? 0.7f : 0.0f);
                const float z = 2.0f + static_cast<float>(row) * 5.5f;
                const float yaw = glm::radians(180.0f + static_cast<float>((row * 5 + col) % 7 - 3) * 12.0f);
                figures.push_back(glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0.0f, z}), yaw, {0, 1, 0}));
            }
        }
        // Sized once, after figures is filled, because fillFrame puts pointers to these elements
        // into the frame and a later resize could move them. Weight 0 gives each copy a shape
        // before the first frame, since frames without deforming draw some of them too.
        swollen.resize(figures.size());
        for (size_t i = 0; i < figures.size(); ++i) deform(body, {}, std::vector<float>{0.0f}, swollen[i]);

        ParticleSettings ps;
        ps.emissionRate = 60.0f;
        ps.startSpeed = 2.5f;
        ps.gravityModifier = 0.4f;
        ps.startColor = {1.0f, 1.0f, 1.0f, 0.9f};
        ps.endColor = {1.0f, 0.8f, 0.9f, 0.0f};
        ps.startSize = 0.35f;
        ps.endSize = 0.1f;
        puff = ParticleSystem(ps);
        puff.setEmitter(glm::translate(glm::mat4(1.0f), {0.0f, 2.5f, 7.5f}));
        puff.play();
        // Runs one simulated second before the first frame. fillFrame does not advance the system,
        // so each frame draws this same particle state.
        for (int i = 0; i < 60; ++i) puff.simulate(1.0f / 60.0f);
    }

    // Rebuilds the whole list: one ground, four crates and 30 figures of nine pieces, 275 items in
    // all.
    void fillFrame(bool deformBodies, float time) {
        frame.items.clear();
        frame.items.push_back({&ground, -1, glm::translate(glm::mat4(1.0f), {0, 0, 40}), groundMat.get()});
        for (int i = 0; i < 4; ++i) {
            const glm::mat4 m =
                glm::rotate(glm::translate(glm::mat4(1.0f), {i % 2 ? 6.5f : -6.5f, 0.6f, 4.0f + 9.0f * i}),
                            glm::radians(20.0f * i), {0, 1, 0});
            frame.items.push_back({&crate, -1, m, crateMat.get()});
        }
        for (size_t i = 0; i < figures.size(); ++i) {
            const glm::mat4& root = figures[i];
            const Mesh* bodyMesh = &body;
            if (deformBodies) {
                // The weight swings between 0 and 100, and adding i to the angle keeps the figures
                // out of step.
                const float w = 50.0f + 50.0f * std::sin(time * 3.0f + static_cast<float>(i));
                deform(body, {}, std::vector<float>{w}, swollen[i]);
                bodyMesh = &swollen[i];
            } else if (i % 3 == 1) {
                // Without deforming, every third figure, ten of the 30, still draws its own mesh
                // while the others share body. Its shape is whatever deform last wrote: weight 0
                // until a swelling run has changed it.
                bodyMesh = &swollen[i];
            }
            const float swing = 0.5f * std::sin(time * 4.0f + static_cast<float>(i));
            // The offset is in the figure's own space, so it turns with the yaw. A rotation
            // applied to the result turns the piece about its own origin.
            const auto at = [&](glm::vec3 p) { return glm::translate(root, p); };
            const Part parts[9] = {
                {bodyMesh, at({0, 1.15f, 0}), bodyMats[i % 3].get()},
                {&head, at({0, 2.1f, 0}), skin.get()},
                {&small, at({0, 2.1f, 0.3f}), face.get()},
                {&limb, glm::rotate(at({-0.55f, 1.3f, 0}), 0.35f + swing, {0, 0, 1}), dark.get()},
                {&limb, glm::rotate(at({0.55f, 1.3f, 0}), -0.35f - swing, {0, 0, 1}), dark.get()},
                {&small, at({-0.75f, 0.95f, 0}), skin.get()},
                {&small, at({0.75f, 0.95f, 0}), skin.get()},
                {&limb, glm::rotate(at({-0.22f, 0.38f, 0}), swing, {1, 0, 0}), dark.get()},
                {&limb, glm::rotate(at({0.22f, 0.38f, 0}), -swing, {1, 0, 0}), dark.get()},
            };
            for (const Part& p : parts) frame.items.push_back({p.mesh, -1, p.local, p.material});
        }
        // Assigned rather than appended, so particle items do not pile up from frame to frame.
        frame.particles = {puff.drawItem()};
    }

    // A game screen's worth of UI: top bar, coin counter, level progress, a shop-like grid.
    void drawUi() {
        ui->beginUiFrame();
        ImDrawList* dl = ui->drawList();
        const glm::vec2 s = ui->screenSize();
        const auto col = [](float r, float g, float b, float a = 1.0f) { return UiLayer::packColor({r, g, b, a}); };
        dl->AddRectFilled({24, 24}, {s.x - 24, 110}, col(1, 1, 1, 0.85f), 28.0f);
        dl->AddRectFilled({40, 50}, {s.x * 0.5f, 84}, col(0.85f, 0.85f, 0.9f), 17.0f);
        dl->AddRectFilled({40, 50}, {s.x * 0.35f, 84}, col(1.0f, 0.45f, 0.62f), 17.0f);
        ui->drawText({s.x * 0.5f + 20, 40}, "Level 7", 56.0f, {0.2f, 0.2f, 0.3f, 1}, FontStyle::Bold);
        dl->AddCircleFilled({s.x - 90, 160}, 26.0f, col(1.0f, 0.8f, 0.2f));
        ui->drawText({s.x - 250, 136}, "1250", 48.0f, {1, 1, 1, 1}, FontStyle::Bold);
        // Four columns by five rows, the row coming from the integer division i / 4. On a 720 by
        // 1280 screen a cell is 160 wide, so i = 5 gives x 200 and y 760, and the inset of 6 on
        // each side leaves a card 148 wide.
        for (int i = 0; i < 20; ++i) {
            const float x = 40.0f + static_cast<float>(i % 4) * (s.x - 80) / 4.0f;
            const float y = s.y - 610.0f + static_cast<float>(i / 4) * 90.0f;
            dl->AddRectFilled({x + 6, y}, {x + (s.x - 80) / 4.0f - 6, y + 78}, col(1, 1, 1, 0.8f), 14.0f);
            ui->drawText({x + 24, y + 20}, std::to_string(100 * (i + 1)), 36.0f, {0.3f, 0.3f, 0.4f, 1});
        }
        dl->AddRectFilled({s.x * 0.2f, s.y - 130}, {s.x * 0.8f, s.y - 40}, col(0.3f, 0.8f, 0.45f), 45.0f);
        // Measured first so that the text can be centred on the button, which reaches from 130 to
        // 40 above the bottom edge and so has its middle at 85.
        const glm::vec2 label = ui->measureText("TAP TO SHOOT", 48.0f, FontStyle::Bold);
        ui->drawText({(s.x - label.x) * 0.5f, s.y - 85 - label.y * 0.5f}, "TAP TO SHOOT", 48.0f, {1, 1, 1, 1},
                     FontStyle::Bold);
        ui->endUiFrame();
    }

    void frameOnce(bool withUi, bool deformBodies, float time) {
        fillFrame(deformBodies, time);
        renderer->render(frame, window->drawableSize());
        if (withUi) drawUi();
        glFinish();  // count the rasteriser's work, not just the command submission
        window->swap();
    }
};

// Built on the first call and shared by the scene benchmarks. A scene that failed to open is kept
// as well, so later callers see the same null pointers and error without a second attempt. The
// screenshot is taken before the swap, after which the back buffer's content is no longer defined.
BenchScene& scene() {
    static BenchScene* s = [] {
        auto* b = new BenchScene();
        if (b->open()) {
            b->fillFrame(false, 0.0f);
            b->renderer->render(b->frame, b->window->drawableSize());
            b->drawUi();
            std::string err;
            if (!b->window->screenshot("/tmp/render_demo.png", err)) std::fprintf(stderr, "%s\n", err.c_str());
            b->window->swap();
        }
        return b;
    }();
    return *s;
}

void runFrames(benchmark::State& state, bool withUi, bool deformBodies) {
    BenchScene& s = scene();
    if (!s.window || !s.renderer || !s.ui) {
        state.SkipWithError(("no offscreen OpenGL context: " + s.error).c_str());
        return;
    }
    // Animation time advances by a fixed step per frame, so the poses do not depend on how fast
    // the machine draws.
    float t = 0.0f;
    for (auto _ : state) {
        s.frameOnce(withUi, deformBodies, t);
        t += 1.0f / 60.0f;
    }
    // These figures describe the last frame drawn, not a sum or mean over the run.
    const RenderStats& st = s.renderer->lastStats();
    state.counters["draws"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Scene30Figures(benchmark::State& state) { runFrames(state, false, false); }
void BM_Scene30FiguresWithUi(benchmark::State& state) { runFrames(state, true, false); }
// Differs from the case above in deforming all 30 bodies each frame, which also means 30 separate
// body meshes instead of 11.
void BM_Scene30SwellingFiguresWithUi(benchmark::State& state) { runFrames(state, true, true); }

// Times the deformation alone, with no window or renderer. The output mesh is reused between
// iterations.
void BM_DeformSwellBody(benchmark::State& state) {
    Mesh body = makeCapsule(0.42f, 1.3f, 24, 8);
    addSwellShape(body, 0.25f);
    Mesh out;
    float w = 0.0f;
    for (auto _ : state) {
        deform(body, {}, std::vector<float>{w}, out);
        // Sweeps the weight through 0, 1, 2 and so on up to 301, then starts again at 0.
        w = w > 300.0f ? 0.0f : w + 1.0f;
        benchmark::DoNotOptimize(out.positions.data());
    }
    state.counters["vertices"] = static_cast<double>(body.vertexCount());
}

// Wall-clock time: the software rasteriser works on its own threads.
BENCHMARK(BM_Scene30Figures)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Scene30FiguresWithUi)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Scene30SwellingFiguresWithUi)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DeformSwellBody)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace puff

BENCHMARK_MAIN();
