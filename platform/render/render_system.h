// Draws the live scene each frame in the engine's Render phase: the main camera's view of
// every active renderer and particle effect over the sky gradient, lit by the scene's sun,
// then the UI tree's draw list and the ads overlay on top. Create it after the Engine and the
// window; destroy it before either. Without one (headless) nothing is drawn.
#pragma once
#include "platform/core/hook.h"
#include "platform/render/ads_overlay_view.h"
#include "platform/render/detached_particles.h"
#include "platform/render/render_frame.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_layer.h"
#include "platform/render/ui_renderer.h"

#include <memory>
#include <string>

namespace puff {

class Engine;
class Scene;
class Window;

// Fills `frame` from a scene, without drawing (headless use and tests). The camera is the
// main Camera component, else an object named "Main Camera" (60° lens); the light is the
// first active DirectionalLight, else an object named "Directional Light"; the sky is the
// SkyGradient on the camera, else the first active one, else a soft default.
void gatherRenderFrame(Scene& scene, glm::vec2 viewport, RenderFrame& frame);

struct RenderSystemDesc {
    UiLayerDesc ui;
    bool drawUi = true;
};

class RenderSystem {
public:
    // Null with the reason when the renderer or the UI layer cannot start on this window.
    [[nodiscard]] static std::unique_ptr<RenderSystem> create(Engine& engine, Window& window, std::string& error,
                                                              RenderSystemDesc desc = {});
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* instance();

    // Draws one frame now (the Render hook calls this).
    void render();

    DetachedParticles& detachedParticles() { return detached_; }
    AdsOverlayView& adsOverlay() { return ads_; }
    UiLayer& uiLayer() { return *ui_; }
    const UiTextMeasurer& textMeasurer() const { return measurer_; }
    const RenderFrame& lastFrame() const { return frame_; }
    const RenderStats& lastStats() const { return renderer_->lastStats(); }
    const UiDrawCounts& lastUiCounts() const { return uiCounts_; }
    // A one-line notice across the top of the screen, over everything, for `seconds` of real
    // time (a save that failed); a new one replaces it.
    void showNotice(std::string text, double seconds = 8.0);
    const std::string& notice() const { return notice_; }

private:
    void drawNotice();
    RenderSystem(Engine& engine, Window& window, RenderSystemDesc desc, std::unique_ptr<SceneRenderer> renderer,
                 std::unique_ptr<UiLayer> ui);

    Engine& engine_;
    Window& window_;
    RenderSystemDesc desc_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<UiLayer> ui_;
    UiLayerTextMeasurer measurer_;
    DetachedParticles detached_;
    AdsOverlayView ads_;
    RenderFrame frame_;
    UiDrawCounts uiCounts_;
    long framesDrawn_ = 0;
    HookHandle hooks_[2];
    std::string notice_;
    double noticeUntil_ = 0;
    RenderSystem* previous_ = nullptr;
};

}  // namespace puff
