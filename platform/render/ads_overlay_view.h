// Draws the screens of an SDK that leaves drawing to the game (the stand-in): a full-screen
// advertisement with its placement and a real-time countdown, Watch and Skip on rewarded
// ones, the rate-us and privacy windows with a Close button, and the banner strip at the
// bottom. It also owns the pointer while any of that is up: presses on a screen or on the
// banner never reach the game, and a press released on the same button answers the SDK.
// Positions are window pixels with the origin at the top left, y down.
#pragma once
#include "platform/ads/ads_sdk.h"

#include <glm/glm.hpp>

#include <map>
#include <vector>

union SDL_Event;

namespace puff {

class UiLayer;

enum class OverlayButton { None, Watch, Skip, Rate, Close, Banner };

struct OverlayBox {
    glm::vec2 min{0}, max{0};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
};

struct OverlayLayout {
    bool screen = false;  // a full-screen window is up
    OverlayBox card;
    struct Button {
        OverlayButton which;
        OverlayBox box;
    };
    std::vector<Button> buttons;
    bool banner = false;
    OverlayBox bannerBox;
    float unit = 1;  // window pixels per reference pixel (1080 × 1920)

    OverlayButton buttonAt(glm::vec2 p) const;
};

class AdsOverlayView {
public:
    // `sdk` may be null or draw its own screens: then this view shows and takes nothing.
    void setSdk(AdsSdk* sdk) { sdk_ = sdk; }
    AdsSdk* sdk() const { return sdk_; }
    void setScreenSize(glm::vec2 pixels) { screen_ = pixels; }
    glm::vec2 screenSize() const { return screen_; }

    OverlayLayout layout() const;
    static OverlayLayout layoutFor(const OverlayState& state, bool banner, float bannerHeight, glm::vec2 screen);

    // Adds the overlay to the UI layer's open frame.
    void draw(UiLayer& layer) const;

    // Pointer routing; true when the event belongs to the overlay and must not reach the game.
    // A press counts when it lands on a full-screen window or on the banner; its release is
    // then taken too, and answers the SDK when it ends on the button it started on.
    bool press(int pointerId, glm::vec2 pos);
    bool release(int pointerId, glm::vec2 pos);
    void cancel(int pointerId) { pressed_.erase(pointerId); }

    // The same for a window event (mouse buttons and fingers; moves of a finger the overlay
    // holds). `windowSize` is in SDL window units; positions are scaled to the screen size.
    // True when the event must not reach the game's input.
    bool filterEvent(const SDL_Event& e, glm::vec2 windowSize);

private:
    AdsOverlay* overlay() const { return sdk_ ? sdk_->overlay() : nullptr; }
    void activate(OverlayButton b);

    AdsSdk* sdk_ = nullptr;
    glm::vec2 screen_{720, 1280};
    std::map<int, OverlayButton> pressed_;
};

}  // namespace puff
