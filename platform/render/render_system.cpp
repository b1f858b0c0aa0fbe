#include "platform/render/render_system.h"

#include "platform/ads/ads.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/light.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/sky_gradient.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

#include <imgui.h>

#include <algorithm>

namespace puff {

namespace {

RenderSystem* g_instance = nullptr;

SceneObject* findNamed(Scene& scene, std::string_view name) {
    for (const auto& o : scene.objects())
        if (o && !o->destroying() && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

}  // namespace

void gatherRenderFrame(Scene& scene, glm::vec2 viewport, RenderFrame& frame) {
    (void)viewport;
    frame.items.clear();
    frame.particles.clear();

    // Camera: the main Camera component of this scene, else the object called "Main Camera".
    SceneObject* cameraObject = nullptr;
    frame.camera = RenderCamera{};
    Quat shake(1, 0, 0, 0);
    if (Camera* c = Camera::main(); c && c->scene() == &scene) {
        cameraObject = &c->object();
        frame.camera.fovYDegrees = c->fieldOfView;
        frame.camera.nearPlane = c->nearPlane;
        frame.camera.farPlane = c->farPlane;
        shake = c->shakeRotation();
    } else {
        cameraObject = findNamed(scene, "Main Camera");
    }
    if (cameraObject) {
        frame.camera.position = cameraObject->transform().position();
        frame.camera.rotation = cameraObject->transform().rotation() * shake;
    }

    // Sky: on the camera first, else any active one, else the default day sky.
    SkyGradient* sky = cameraObject ? cameraObject->get<SkyGradient>() : nullptr;
    if (sky && !sky->isActiveAndEnabled()) sky = nullptr;
    if (!sky)
        for (SkyGradient* g : scene.findAll<SkyGradient>())
            if (g->isActiveAndEnabled()) {
                sky = g;
                break;
            }
    frame.sky = toBackdrop(sky ? sky->gradient() : SkyGradient::defaultGradient());
    if (!frame.sky.keys.empty()) frame.clearColor = glm::vec4(frame.sky.evaluate(0.0f), 1.0f);

    // Sun: the first active light, else the object called "Directional Light".
    frame.light = DirectionalLight::defaultLight(RenderLight{}.direction);
    DirectionalLight* light = nullptr;
    for (DirectionalLight* l : scene.findAll<DirectionalLight>())
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    if (light) {
        frame.light = light->toRenderLight();
    } else if (SceneObject* o = findNamed(scene, "Directional Light")) {
        frame.light = DirectionalLight::defaultLight(o->transform().forward());
    }

    for (Renderer* r : Renderer::enabledRenderers())
        if (r->scene() == &scene && r->isActiveAndEnabled()) r->collect(frame.items);
    for (ParticleEffect* e : scene.findAll<ParticleEffect>())
        if (e->isActiveAndEnabled() && e->particleCount() > 0) frame.particles.push_back(e->system().drawItem());
}

std::unique_ptr<RenderSystem> RenderSystem::create(Engine& engine, Window& window, std::string& error,
                                                   RenderSystemDesc desc) {
    if (g_instance) {
        error = "a render system already exists";
        return nullptr;
    }
    window.takeContextBack();  // lent while the game loaded (UiLayer::warmUp)
    auto renderer = SceneRenderer::create(error);
    if (!renderer) return nullptr;
    auto ui = UiLayer::create(window, desc.ui, error);
    if (!ui) return nullptr;
    return std::unique_ptr<RenderSystem>(
        new RenderSystem(engine, window, std::move(desc), std::move(renderer), std::move(ui)));
}

RenderSystem::RenderSystem(Engine& engine, Window& window, RenderSystemDesc desc,
                           std::unique_ptr<SceneRenderer> renderer, std::unique_ptr<UiLayer> ui)
    : engine_(engine),
      window_(window),
      desc_(std::move(desc)),
      renderer_(std::move(renderer)),
      ui_(std::move(ui)),
      measurer_(*ui_) {
    previous_ = g_instance;
    g_instance = this;
    hooks_[0] = engine_.addHook(Phase::Render, [this](float) { render(); });
    // Effects left behind by the old scene do not follow into the new one.
    hooks_[1] = engine_.addHook(Phase::SceneUnloaded, [this](float) { detached_.clear(); });
}

RenderSystem::~RenderSystem() {
    if (UiSystem* ui = UiSystem::instance(); ui && &ui->textMeasurer() == &measurer_) ui->setTextMeasurer(nullptr);
    if (g_instance == this) g_instance = previous_;
}

RenderSystem* RenderSystem::instance() { return g_instance; }

void RenderSystem::render() {
    const glm::ivec2 px = window_.drawableSize();
    if (px.x <= 0 || px.y <= 0) return;
    const glm::vec2 size(px);
    Camera::setScreenSize(size);
    detached_.simulate(Time::delta());
    gatherRenderFrame(engine_.scene(), size, frame_);
    detached_.collect(frame_.particles);
    UiSystem* ui = desc_.drawUi ? UiSystem::instance() : nullptr;
    if (ui) ui->setTextMeasurer(&measurer_);  // before the draw list is asked for: it lays out with it
    // The first frame shows as soon as it can: what a full-screen panel (the splash) hides is
    // left out of it, the scene and the UI under the panel. From the next frame on it is drawn
    // again, still hidden, and a software GL driver compiles its shaders then.
    std::size_t firstShown = 0;
    bool sceneHidden = false;
    if (ui && framesDrawn_ == 0) {
        const UiDrawList& list = ui->drawList();
        firstShown = lastFullScreenCover(list, Vec2(size));
        sceneHidden = firstShown < list.commands.size();
        if (!sceneHidden) firstShown = 0;
    }
    if (sceneHidden) {
        RenderFrame cleared;  // no sky, nothing drawn: the framebuffer cleared only
        cleared.clearColor = frame_.clearColor;
        renderer_->render(cleared, px);
    } else {
        renderer_->render(frame_, px);
    }
    ++framesDrawn_;
    if (!desc_.drawUi) return;
    ui_->beginUiFrame();
    uiCounts_ = {};
    if (ui) uiCounts_ = drawUiList(ui->drawList(), *ui_, firstShown);
    ads_.setSdk(&Ads::instance());
    ads_.setScreenSize(size);
    ads_.draw(*ui_);
    drawNotice();
    ui_->endUiFrame();
}

void RenderSystem::showNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeUntil_ = Time::realtime() + seconds;
}

void RenderSystem::drawNotice() {
    if (notice_.empty()) return;
    if (Time::realtime() > noticeUntil_) {
        notice_.clear();
        return;
    }
    ImDrawList* dl = ui_->drawList();
    if (!dl) return;
    const glm::vec2 screen = ui_->screenSize();
    const float size = std::max(18.0f, screen.y / 48.0f);
    const float pad = size * 0.5f;
    const glm::vec2 text = ui_->measureText(notice_, size);
    const float scale = text.x + 2 * pad > screen.x ? (screen.x - 2 * pad) / std::max(text.x, 1.0f) : 1.0f;
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, size * scale + 2 * pad),
                      UiLayer::packColor({0.6f, 0.1f, 0.1f, 0.9f}));
    ui_->drawText({pad, pad}, notice_, size * scale, {1, 1, 1, 1});
}

}  // namespace puff
