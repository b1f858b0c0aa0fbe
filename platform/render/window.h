// The game window: an SDL2 window with an OpenGL 3.3 core context. Works without a display
// when SDL_VIDEODRIVER=offscreen asks for it (Mesa still gives a real context); without a
// display and without that request, creation fails rather than open an invisible window.
// One window at a time; destroy the UI layer and renderer before it.
#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace puff {

struct WindowDesc {
    std::string title = "Puffshot";
    int width = 720;  // portrait by default
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;      // for tests and offscreen rendering
    int msaaSamples = 4;      // 0 turns multisampling off; dropped silently if the driver refuses
    bool fullscreen = false;  // the desktop's resolution, no mode change
    // Chooses the window's place and size once the display is known: given the usable area
    // of each display (x, y, width, height; the first is the primary), returns the window's
    // (x, y, width, height). Empty: width x height, centred.
    std::function<glm::ivec4(const std::vector<glm::ivec4>& usableAreas)> place;
};

class Window {
public:
    // Null with a one-line reason in `error` when no display or GL context can be had.
    [[nodiscard]] static std::unique_ptr<Window> create(const WindowDesc& desc, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the default framebuffer in pixels (may differ from the window size on HiDPI).
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    int msaaSamples() const;
    const std::string& videoDriver() const;  // "x11", "wayland", "offscreen", ...
    std::string glDescription() const;       // version and renderer, for the log

    glm::ivec2 position() const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    // Whether the window is minimised (or otherwise hidden by the desktop).
    bool minimized() const;

    bool setVsync(bool on);
    void setTitle(const std::string& title);

    // Pumps SDL events, hands each to `sink` (the input layer), and returns false once the
    // user asked to close the window.
    bool pollEvents(const std::function<void(const SDL_Event&)>& sink = {});
    // The same, but first waits up to `timeoutMs` for an event to arrive (a paused game
    // sleeps here instead of drawing frames nobody needs).
    bool waitEvents(int timeoutMs, const std::function<void(const SDL_Event&)>& sink = {});
    bool closeRequested() const;

    void swap();

    // Lends the GL context to `work` on a thread of its own, for GL work nothing waits on yet
    // (a software driver compiling shaders while the game loads). Until takeContextBack() the
    // lending thread makes no GL call and pumps no window events (the display connection is
    // the borrower's too). One loan at a time; a second waits for the first.
    void lendContext(std::function<void()> work);
    // Waits for the loan to end and makes the context current here again. Without a loan it
    // does nothing; swap(), the pixel reads and the destructor call it first.
    void takeContextBack() const;

    // Reads the default framebuffer as drawn so far this frame (call before swap()), rows top
    // first, alpha forced opaque.
    [[nodiscard]] bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // The same, written as a PNG. False with the file and reason in `error`.
    [[nodiscard]] bool screenshot(const std::string& path, std::string& error) const;

    // The SDL_Window* and SDL_GLContext behind this window, for the UI and input layers.
    void* sdlWindow() const;
    void* glContext() const;

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puff
