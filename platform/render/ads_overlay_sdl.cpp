// The window's mouse and finger events routed to the ads overlay (kept apart from the view's
// drawing so that only this file sees SDL).
#include "platform/render/ads_overlay_view.h"

#include <SDL.h>

#include <cstdint>

namespace puff {

namespace {
// Pointer ids: mouse buttons and fingers kept apart.
int mousePointer(Uint8 button) { return 1 << 20 | button; }
int fingerPointer(const SDL_TouchFingerEvent& f) {
    return static_cast<int>((static_cast<std::uint64_t>(f.touchId) * 31u + static_cast<std::uint64_t>(f.fingerId)) &
                            0xfffffu);
}
}  // namespace

bool AdsOverlayView::filterEvent(const SDL_Event& e, glm::vec2 windowSize) {
    const glm::vec2 scale = screen_ / glm::max(windowSize, glm::vec2(1.0f));
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch-made mouse events: the touch itself is routed.
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const glm::vec2 pos = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * scale;
            const int id = mousePointer(e.button.button);
            return e.type == SDL_MOUSEBUTTONDOWN ? press(id, pos) : release(id, pos);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const int id = fingerPointer(e.tfinger);
            if (e.type == SDL_FINGERMOTION) return pressed_.count(id) > 0;
            const glm::vec2 pos(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y);
            return e.type == SDL_FINGERDOWN ? press(id, pos) : release(id, pos);
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pressed_.clear();
            return false;
        default: return false;
    }
}

}  // namespace puff
