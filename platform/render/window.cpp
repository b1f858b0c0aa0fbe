/*
 * Owns the SDL video subsystem, one window and its GL context from create() to the destructor, and
 * keeps their state in Impl. create() picks the place and size, then tries a multisampled context
 * before a plain one. Each frame the caller pumps events, draws and calls swap(), which also
 * limits how far the CPU runs ahead of the GPU. The context can be lent to a worker thread; the
 * calls here that need it back, such as swap() and readPixels(), first wait for that thread to
 * end. A screenshot is a pixel read encoded as PNG in memory and then written to disk.
 */
#include "platform/render/window.h"

#include "platform/core/log.h"
#include "platform/render/detail/gl.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace puff {

namespace {

// Set once video is initialised and cleared by the destructor, so a failed create() leaves room
// for another try.
bool windowOpen = false;

// SDL falls back to its offscreen driver when there is no display. The game only wants that
// when it was asked for by name (SDL_VIDEODRIVER=offscreen), never as a silent invisible window.
bool driverRequested(std::string_view driver) {
    // The variable may hold a comma-separated list, compared item by item without regard to case;
    // `driver` itself must be lower case. For "x11,OFFSCREEN" and "offscreen", the first item
    // fails on length, the prefix up to the comma is removed, and the second matches.
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (!env) return false;
    std::string_view list(env);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        if (item.size() == driver.size() && std::equal(item.begin(), item.end(), driver.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool closeRequested = false;
    // What the driver granted, which may differ from the number asked for.
    int samples = 0;
    std::string driver;
    // Fences of the frames handed to the driver and not yet known to be drawn.
    GLsync inFlight[2] = {nullptr, nullptr};
    // The inFlight slot the next swap() waits on and refills; it alternates between 0 and 1.
    int next = 0;
    // The thread the context is lent to: an SDL thread, which frees at its end what SDL keeps
    // per thread (the current context).
    SDL_Thread* loan = nullptr;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

// Also runs for a window that create() gave up on halfway, so the context and window are each
// tested. The order matters: the loan ends first, the fences are deleted while their context is
// current, and the context goes before its window.
Window::~Window() {
    takeContextBack();
    if (impl_->context) {
        SDL_GL_MakeCurrent(impl_->window, impl_->context);
        for (GLsync& f : impl_->inFlight)
            if (f) glDeleteSync(f);
        gl::endContextGeneration();
        SDL_GL_DeleteContext(impl_->context);
    }
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    windowOpen = false;
}

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string& error) {
    if (windowOpen) {
        error = "a game window is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display available for a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    windowOpen = true;  // from here the destructor undoes the video init
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !driverRequested(driver)) {
        error = "no display available for a window (SDL_VIDEODRIVER=offscreen renders without one)";
        return nullptr;
    }
    w->impl_->driver = driver;

    // Holds x, y, width and height, so z and w below are the size. A width or height of zero or
    // less falls back to 720 or 1280; a `place` callback replaces all four values.
    glm::ivec4 rect(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width > 0 ? desc.width : 720,
                    desc.height > 0 ? desc.height : 1280);
    if (desc.place) {
        std::vector<glm::ivec4> areas;
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect r;
            // A display whose bounds cannot be read is left out, so the callback may get fewer
            // areas than there are displays, or none.
            if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.emplace_back(r.x, r.y, r.w, r.h);
        }
        rect = desc.place(areas);
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // SDL reads these attributes when it creates the window and context, so they are set before
    // both. A failed context also destroys the window, because the next attempt needs one made
    // with other attributes.
    const auto tryCreate = [&](int samples) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        w->impl_->window = SDL_CreateWindow(desc.title.c_str(), rect.x, rect.y, rect.z, rect.w, flags);
        if (!w->impl_->window) return false;
        w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
        if (!w->impl_->context) {
            SDL_DestroyWindow(w->impl_->window);
            w->impl_->window = nullptr;
            return false;
        }
        return true;
    };

    // With 4 samples asked for and refused, the second call tries again with none. With 0 asked
    // for, only the second call runs.
    bool ok = desc.msaaSamples > 0 && tryCreate(desc.msaaSamples);
    if (!ok) ok = tryCreate(0);
    if (!ok) {
        error = std::string("no OpenGL 3.3 context available (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    gl::beginContextGeneration();
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    w->impl_->samples = samples;
    if (samples > 0) glEnable(GL_MULTISAMPLE);
    log::info("window " + std::to_string(w->drawableSize().x) + "x" + std::to_string(w->drawableSize().y) + ", " +
              w->glDescription() + ", " + std::to_string(samples) + "x MSAA, video driver " + w->impl_->driver);
    return w;
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

int Window::msaaSamples() const { return impl_->samples; }

const std::string& Window::videoDriver() const { return impl_->driver; }

std::string Window::glDescription() const {
    const auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return "OpenGL " + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

glm::ivec2 Window::position() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(impl_->window, &x, &y);
    return {x, y};
}

// SDL's desktop fullscreen flag includes the plain fullscreen bit, so testing for any shared bit
// covers both modes.
bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warn(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

// A window created with `hidden` set counts as minimised too, until it is shown.
bool Window::minimized() const {
    return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// False when the driver refuses the interval.
bool Window::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

// A close request sticks: nothing clears the flag, so every later call returns false as well. The
// queue is still drained and each event still reaches `sink`.
bool Window::pollEvents(const std::function<void(const SDL_Event&)>& sink) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) impl_->closeRequested = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(impl_->window))
            impl_->closeRequested = true;
        if (sink) sink(e);
    }
    return !impl_->closeRequested;
}

bool Window::waitEvents(int timeoutMs, const std::function<void(const SDL_Event&)>& sink) {
    SDL_Event e;
    // The wait takes the event off the queue, so it is handled here just as pollEvents would;
    // pollEvents then drains the rest and gives the answer.
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        if (e.type == SDL_QUIT) impl_->closeRequested = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(impl_->window))
            impl_->closeRequested = true;
        if (sink) sink(e);
    }
    return pollEvents(sink);
}

bool Window::closeRequested() const { return impl_->closeRequested; }

namespace {

// Carries the handles and the work to the thread; runLoan takes ownership and frees it.
struct Loan {
    SDL_Window* window;
    SDL_GLContext context;
    std::function<void()> work;
};

// Releases the context before returning, because a context can be current on only one thread at a
// time and takeContextBack() claims it after the join.
int runLoan(void* data) {
    std::unique_ptr<Loan> loan(static_cast<Loan*>(data));
    SDL_GL_MakeCurrent(loan->window, loan->context);
    gl::setContextThread(std::this_thread::get_id());
    loan->work();
    SDL_GL_MakeCurrent(loan->window, nullptr);
    return 0;
}

}  // namespace

// The context is released here before the thread starts, or the borrower could not make it
// current. SDL_CreateThread gets a raw pointer, which runLoan deletes.
void Window::lendContext(std::function<void()> work) {
    takeContextBack();
    SDL_GL_MakeCurrent(impl_->window, nullptr);
    gl::setContextThread({});
    auto* loan = new Loan{impl_->window, impl_->context, std::move(work)};
    impl_->loan = SDL_CreateThread(runLoan, "puffshot-gl-loan", loan);
    // The Loan has not been consumed when thread creation fails, so it can be run directly.
    // runLoan ends with no context current, hence the two calls that restore it.
    if (!impl_->loan) {  // no thread: the work is done here
        runLoan(loan);
        SDL_GL_MakeCurrent(impl_->window, impl_->context);
        gl::setContextThread(std::this_thread::get_id());
    }
}

// Can be const, and so be called from readPixels(), because it changes only what impl_ points to.
void Window::takeContextBack() const {
    if (!impl_->loan) return;
    SDL_WaitThread(impl_->loan, nullptr);
    impl_->loan = nullptr;
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    gl::setContextThread(std::this_thread::get_id());
}

void Window::swap() {
    takeContextBack();
    SDL_GL_SwapWindow(impl_->window);
    // At most two frames in flight: without vsync (the offscreen driver, screenshot runs)
    // nothing else makes the CPU wait, and queued frames pile up in the driver's memory.
    GLsync& slot = impl_->inFlight[impl_->next];
    // The first two swaps find empty slots. The third waits for the first frame's fence, leaving
    // frames two and three in flight. The flush bit makes sure the fence is submitted, and the
    // wait gives up after one second (the timeout is in nanoseconds).
    if (slot) {
        glClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(slot);
    }
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    impl_->next = (impl_->next + 1) % 2;
}

bool Window::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    takeContextBack();
    const glm::ivec2 size = drawableSize();
    width = size.x;
    height = size.y;
    if (width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4u;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    // Clears errors left by earlier GL calls, so the check after the read reports on this read
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, matching `row`, which is width times 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows start at the bottom; images start at the top.
    rgba.resize(raw.size());
    // For a height of 3, output rows 0, 1 and 2 come from raw rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Window::screenshot(const std::string& path, std::string& error) const {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) {
        error = path + ": nothing to capture (the window has no drawable area)";
        return false;
    }
    // One filter for every row: trying all five per row (the default) costs several times
    // as long, and the game's flat-shaded frames come out no larger unfiltered.
    stbi_write_force_png_filter = 0;
    // Encoded in memory, then written and closed with every step checked: a full disk must
    // not leave an empty file behind a success.
    std::vector<unsigned char> png;
    // stb calls this with pieces of the file, so each is added at the end of the vector.
    const auto append = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(ctx);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4) == 0 || png.empty()) {
        error = path + ": cannot encode the PNG";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot write the PNG (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Saved at once because fclose may overwrite errno. The message uses this value when the write
    // failed and the current errno when only the close did.
    const int werr = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = path + ": cannot write the PNG (" + std::strerror(written ? errno : werr) + ")";
        return false;
    }
    return true;
}

// Both handles stay owned by the window and are invalid once it is destroyed.
void* Window::sdlWindow() const { return impl_->window; }
void* Window::glContext() const { return impl_->context; }

}  // namespace puff
