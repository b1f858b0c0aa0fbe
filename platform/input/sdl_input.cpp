/*
 * Translates SDL events into calls on the input system, with positions scaled to drawable pixels
 * and y measured upward. handle() sorts events by type; mouse positions go through the toPixels
 * helpers, while fingers first get a small id from a table that lives from their press to their
 * lift or to a loss of focus. The stored window and pixel sizes must be current for positions to
 * be right, so size events update them.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/input.h"

namespace puff {

namespace {
int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

void SdlInputBridge::setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1, because the conversions below divide by the window size.
    winW_ = std::max(windowWidth, 1);
    winH_ = std::max(windowHeight, 1);
    pxW_ = std::max(pixelWidth, 1);
    pxH_ = std::max(pixelHeight, 1);
    input_->setScreenSize(pxW_, pxH_);
}

float SdlInputBridge::toPixelsX(float windowX) const {
    return windowX * static_cast<float>(pxW_) / static_cast<float>(winW_);
}
float SdlInputBridge::toPixelsYUp(float windowY) const {
    // With a 640 high window and 1280 pixels, window y 100 lies 200 pixels below the top and
    // becomes 1080.
    return static_cast<float>(pxH_) - windowY * static_cast<float>(pxH_) / static_cast<float>(winH_);
}

int SdlInputBridge::fingerId(std::int64_t device, std::int64_t finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.device == device && f.finger == finger) return f.id;
    if (!create) return -1;
    // The lowest id not in use, as game code expects small finger numbers.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    // Ids are reused: with 0 and 1 down, lifting 0 lets the next finger take 0 while 1 keeps its
    // own.
    fingers_.push_back({device, finger, id});
    return id;
}

void SdlInputBridge::forget(std::int64_t device, std::int64_t finger) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.device == device && f.finger == finger; });
}

bool SdlInputBridge::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const int b = buttonIndex(e.button.button);
            if (b < 0) return false;
            const Vec2 pos(toPixelsX(static_cast<float>(e.button.x)), toPixelsYUp(static_cast<float>(e.button.y)));
            if (e.type == SDL_MOUSEBUTTONDOWN) input_->mouseButtonDown(b, pos);
            else input_->mouseButtonUp(b, pos);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input_->mouseMove(
                Vec2(toPixelsX(static_cast<float>(e.motion.x)), toPixelsYUp(static_cast<float>(e.motion.y))));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const std::int64_t device = e.tfinger.touchId, finger = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so they scale straight to
            // pixels: on 720x1280, (0.5, 0.25) becomes (360, 960).
            const Vec2 pos(e.tfinger.x * static_cast<float>(pxW_), (1.0f - e.tfinger.y) * static_cast<float>(pxH_));
            if (e.type == SDL_FINGERDOWN) {
                input_->fingerDown(fingerId(device, finger, true), pos);
            } else {
                const int id = fingerId(device, finger, false);
                if (id < 0) return false;  // a finger we never saw go down
                if (e.type == SDL_FINGERMOTION) {
                    input_->fingerMove(id, pos);
                } else {
                    input_->fingerUp(id, pos);
                    // Forgotten only after the lift is passed on, which frees the id for the next
                    // press.
                    forget(device, finger);
                }
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int pw = e.window.data1, ph = e.window.data2;
                // The event carries window coordinates; they also serve as the pixel size when the
                // window can't be found.
                if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) SDL_GL_GetDrawableSize(w, &pw, &ph);
                setWindowSize(e.window.data1, e.window.data2, pw, ph);
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Lifts that happen while another window has focus never reach us.
                input_->releaseAll();
                // A finger still held across the focus loss has no id from here on, so its moves
                // and lift are ignored until it goes down again.
                fingers_.clear();
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace puff
