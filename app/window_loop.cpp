#include "app/window_loop.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/ads/ads.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

namespace puffapp {

struct WindowLoop::Impl {
    WindowLoopOptions options;
    std::unique_ptr<puff::Window> window;
    int frames = 0;
};

std::unique_ptr<WindowLoop> WindowLoop::open(const WindowLoopOptions& options, std::string& error) {
    // Nothing to show a window on: say so before the video drivers probe (and print) anything.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        error =
            "no display available for a window (DISPLAY and WAYLAND_DISPLAY are unset; SDL_VIDEODRIVER=offscreen "
            "renders without one); run with --headless to play without a window";
        return nullptr;
    }
    puff::WindowDesc desc;
    desc.title = "Puffshot";
    desc.width = options.width;
    desc.height = options.height;
    // A screenshot run draws as fast as it can and shows nothing.
    desc.hidden = !options.screenshot.empty();
    desc.vsync = options.screenshot.empty();
    auto window = puff::Window::create(desc, error);
    if (!window) {
        error += "; run with --headless to play without a window";
        return nullptr;
    }
    // A phone game that is being watched, not typed into: keep the screen awake.
    SDL_DisableScreenSaver();
    std::unique_ptr<WindowLoop> loop(new WindowLoop());
    loop->impl_ = std::make_unique<Impl>();
    loop->impl_->options = options;
    loop->impl_->window = std::move(window);
    return loop;
}

WindowLoop::~WindowLoop() = default;

int WindowLoop::frames() const { return impl_->frames; }

void WindowLoop::pixelSize(int& width, int& height) const {
    const glm::ivec2 px = impl_->window->drawableSize();
    width = px.x;
    height = px.y;
}

int WindowLoop::run(puff::Engine& engine) {
    puff::Window& window = *impl_->window;
    const WindowLoopOptions& opt = impl_->options;
    glm::ivec2 px = window.drawableSize();
    glm::ivec2 win = window.windowSize();
    if (!opt.replaying) puff::Camera::setScreenSize(glm::vec2(px));

    // Input and the UI system may already run (set up for every mode); otherwise they live
    // for this loop.
    std::unique_ptr<puff::Input> ownInput;
    if (!puff::Input::instance()) ownInput = std::make_unique<puff::Input>(engine, px.x, px.y);
    puff::Input& input = *puff::Input::instance();
    if (!opt.replaying) input.setScreenSize(px.x, px.y);
    std::unique_ptr<puff::UiSystem> ownUi;
    if (!puff::UiSystem::instance()) ownUi = std::make_unique<puff::UiSystem>(engine);

    std::string error;
    auto render = puff::RenderSystem::create(engine, window, error);
    if (!render) {
        std::fprintf(stderr, "puffshot: %s\n", error.c_str());
        return 1;
    }
    puff::SdlInputBridge bridge(input);
    if (!opt.replaying) bridge.setWindowSize(win.x, win.y, px.x, px.y);
    puff::log::info("playing in a " + std::to_string(px.x) + "x" + std::to_string(px.y) + " window");

    // Presses on the ads overlay and the banner belong to them, never to the game.
    puff::AdsOverlayView& overlay = render->adsOverlay();
    const auto sink = [&](const SDL_Event& e) {
        overlay.setSdk(&puff::Ads::instance());
        overlay.setScreenSize(glm::vec2(px));
        if (overlay.filterEvent(e, glm::vec2(win))) return;
        bridge.handle(e);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            px = window.drawableSize();
            win = window.windowSize();
        }
    };

    using Clock = std::chrono::steady_clock;
    const bool fast = !opt.screenshot.empty();  // no pacing: draw as fast as possible
    const bool fixedStep = fast || opt.fixedStep;
    const auto budget = std::chrono::duration<double>(1.0 / std::max(opt.targetFps, 1));
    auto previous = Clock::now();
    int& frames = impl_->frames;
    int code = 0;
    for (;;) {
        const auto start = Clock::now();
        if (opt.beforeEvents) opt.beforeEvents(frames);
        if (!window.pollEvents(sink)) break;  // the player closed the window
        if (puff::Prefs::pollSignals()) break;
        const double dt = fixedStep ? 1.0 / 60.0 : std::chrono::duration<double>(start - previous).count();
        previous = start;
        if (!opt.replaying) puff::Camera::setScreenSize(glm::vec2(px));
        engine.frame(dt);
        ++frames;
        if (opt.frames > 0 && frames >= opt.frames) {
            if (!opt.screenshot.empty()) {
                std::string err;
                if (window.screenshot(opt.screenshot, err)) {
                    std::printf("wrote %s after %d frames\n", opt.screenshot.c_str(), frames);
                } else {
                    std::fprintf(stderr, "puffshot: %s\n", err.c_str());
                    code = 1;
                }
            }
            break;
        }
        window.swap();
        if (!fast) std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(budget));
    }
    return code;
}

}  // namespace puffapp
