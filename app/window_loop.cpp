#include "app/window_loop.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/load_error_view.h"
#include "app/window_keys.h"
#include "app/window_state.h"
#include "game/run/LevelManager.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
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
    std::filesystem::path stateFile;
    // The windowed place and size, kept while fullscreen so that leaving it goes back there.
    WindowState windowed;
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
    std::filesystem::path stateFile;
    if (options.rememberPlace) {
        stateFile = windowStateFile();
        std::string warning;
        const std::optional<WindowState> remembered = readWindowState(stateFile, warning);
        if (!warning.empty()) puff::log::warn(warning);
        desc.fullscreen = remembered && remembered->fullscreen;
        desc.place = [remembered](const std::vector<glm::ivec4>& areas) { return placeWindow(areas, remembered); };
    }
    // The UI's fonts are rasterised while the window and its GL context are made.
    puff::UiLayer::prepareFonts(puff::RenderSystemDesc{}.ui);
    auto window = puff::Window::create(desc, error);
    if (!window) {
        error += "; run with --headless to play without a window";
        return nullptr;
    }
    // The UI's shader compiles on another thread while the progress and the scene load.
    puff::UiLayer::warmUp(*window);
    // A phone game that is being watched, not typed into: keep the screen awake.
    SDL_DisableScreenSaver();
    std::unique_ptr<WindowLoop> loop(new WindowLoop());
    loop->impl_ = std::make_unique<Impl>();
    loop->impl_->options = options;
    loop->impl_->stateFile = stateFile;
    loop->impl_->windowed = {window->position(), window->windowSize(), false};
    loop->impl_->window = std::move(window);
    return loop;
}

WindowLoop::~WindowLoop() {
    if (!impl_ || impl_->stateFile.empty() || !impl_->window) return;
    WindowState s = impl_->windowed;
    s.fullscreen = impl_->window->fullscreen();
    std::string err;
    if (!writeWindowState(impl_->stateFile, s, err)) puff::log::warn("the window's place is not kept: " + err);
}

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
    const LoadErrorView loadErrors;

    // A screenshot run steps at a fixed rate in a hidden window, as fast as it can: the
    // desktop never holds it. Recorded and replayed runs step at the fixed rate too, paced.
    const bool fast = !opt.screenshot.empty();
    const bool fixedStep = fast || opt.fixedStep;
    // A person at the window gets a splash long enough to read; runs stepped at a fixed rate
    // must play exactly as headless ones do.
    LevelManager::HoldSplash = !fixedStep;
    // Why the game is held: the player's pause (P), the settings panel (Esc), the desktop
    // (focus lost, minimised). While held by the settings panel frames still run, at time
    // scale 0, so the panel's buttons work; otherwise no frame runs at all.
    bool pausedByKey = false, pausedBySettings = false, pausedByDesktop = false;
    float heldScale = 1;
    bool redraw = false;
    const auto held = [&] { return pausedByKey || pausedByDesktop; };
    puff::Ref<puff::SceneObject> pauseCard;
    const auto showPause = [&] {
        const bool any = held() || pausedBySettings;
        window.setTitle(held() ? "Puffshot (paused)" : "Puffshot");
        puff::Audio::setPaused(any);
        if (held()) input.releaseAll();
        if (held() && !pauseCard) {
            pauseCard = showPausedCard(engine.scene(), pausedByKey);
            redraw = true;  // drawn once over the still game
        } else if (!held() && pauseCard) {
            // Hidden now, gone at the end of the next frame.
            pauseCard->setActive(false);
            engine.scene().destroy(*pauseCard);
            pauseCard = {};
        }
    };
    const auto setSettingsPause = [&](bool on) {
        if (on == pausedBySettings) return;
        pausedBySettings = on;
        if (on) {
            heldScale = puff::Time::scale();
            puff::Time::setScale(0);
        } else {
            puff::Time::setScale(heldScale);
        }
        showPause();
    };
    const auto toggleFullscreen = [&] {
        if (!window.fullscreen()) impl_->windowed = {window.position(), window.windowSize(), false};
        window.setFullscreen(!window.fullscreen());
    };

    // Presses on the ads overlay and the banner belong to them, never to the game.
    puff::AdsOverlayView& overlay = render->adsOverlay();
    const auto sink = [&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                toggleFullscreen();
                return;
            }
            if (k == SDLK_p) {
                pausedByKey = !pausedByKey;
                showPause();
                return;
            }
            if (held()) return;  // the other keys wait for the game to run
            if (k == SDLK_ESCAPE) {
                if (settingsOpen(engine.scene())) {
                    closeSettings(engine.scene());
                    setSettingsPause(false);
                } else if (openSettings(engine.scene())) {
                    setSettingsPause(true);
                }
                return;
            }
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
                pressMainButton(engine.scene(), input);
                return;
            }
        }
        if (e.type == SDL_WINDOWEVENT && !fixedStep) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    pausedByDesktop = true;
                    showPause();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (!window.minimized()) {
                        pausedByDesktop = false;
                        showPause();
                    }
                    break;
                case SDL_WINDOWEVENT_EXPOSED: redraw = true; break;
                case SDL_WINDOWEVENT_MOVED:
                    if (!window.fullscreen()) impl_->windowed.position = window.position();
                    break;
                default: break;
            }
        }
        overlay.setSdk(&puff::Ads::instance());
        overlay.setScreenSize(glm::vec2(px));
        if (overlay.filterEvent(e, glm::vec2(win))) return;
        bridge.handle(e);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            px = window.drawableSize();
            win = window.windowSize();
            if (!window.fullscreen()) impl_->windowed.size = win;
            redraw = true;
        }
    };

    using Clock = std::chrono::steady_clock;
    const auto budget = std::chrono::duration<double>(1.0 / std::max(opt.targetFps, 1));
    auto previous = Clock::now();
    int& frames = impl_->frames;
    int code = 0;
    for (;;) {
        if (opt.beforeEvents) opt.beforeEvents(frames);
        // Held: sleep until something happens (a quarter second at most, for the signals).
        const bool open = held() ? window.waitEvents(250, sink) : window.pollEvents(sink);
        if (!open) break;  // the player closed the window
        if (puff::Prefs::pollSignals()) break;
        const auto start = Clock::now();
        if (held()) {
            previous = start;  // no game time passes while held
            if (redraw) {
                // Redraw the still picture at the new size without moving the game on.
                const float scale = puff::Time::scale();
                puff::Time::setScale(0);
                puff::Camera::setScreenSize(glm::vec2(px));
                engine.frame(0);
                puff::Time::setScale(scale);
                window.swap();
                redraw = false;
            }
            continue;
        }
        redraw = false;
        // The settings panel closed by its own button ends the hold it began.
        if (pausedBySettings && !settingsOpen(engine.scene())) setSettingsPause(false);
        const double dt = fixedStep ? 1.0 / 60.0 : std::chrono::duration<double>(start - previous).count();
        previous = start;
        if (!opt.replaying) puff::Camera::setScreenSize(glm::vec2(px));
        engine.frame(dt);
        if (pausedBySettings && puff::Time::scale() != 0) {
            // Something in the game set the time going (an advertisement closing): it waits
            // for the panel to close too.
            heldScale = puff::Time::scale();
            puff::Time::setScale(0);
        }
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
    if (pausedBySettings) puff::Time::setScale(heldScale);
    puff::Audio::setPaused(false);
    return code;
}

}  // namespace puffapp
