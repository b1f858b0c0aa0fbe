// The game in a window: opens it (OpenGL; inside the display's usable area at the phone's
// 9:16, or where window.json remembers it), feeds its events to the input system, runs engine
// frames on real time at up to 60 per second and draws each one; or renders a fixed number of
// 720x1280 frames and writes the last as a PNG (--screenshot). Works offscreen with
// SDL_VIDEODRIVER=offscreen.
//
// Keys: Esc opens or closes the settings panel and holds the game meanwhile; P pauses and
// resumes; F11 and Alt+Enter switch fullscreen; Enter and Space press the panel's main button.
// Losing the focus or being minimised pauses too; a paused game waits for events and draws
// nothing.
#pragma once
#include <memory>
#include <string>

namespace puff {
class Engine;
}

namespace puffapp {

struct WindowLoopOptions {
    std::string screenshot;  // PNG of the last frame; empty: none
    int frames = 0;          // frames to run (0: until the window closes)
    int targetFps = 60;
    // Place, size and fullscreen from and to window.json (off for screenshots, which are
    // always 720x1280).
    bool rememberPlace = true;
};

class WindowLoop {
public:
    // Opens the window before the game starts. Null with one line in `error` when there is
    // no display or no OpenGL.
    [[nodiscard]] static std::unique_ptr<WindowLoop> open(const WindowLoopOptions& options, std::string& error);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Runs the loaded engine until the window closes, a signal arrives or the frames are done.
    // Returns the exit code (non-zero when the screenshot could not be written). The window
    // must outlive the engine: destroy this after it.
    int run(puff::Engine& engine);

private:
    WindowLoop() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puffapp
