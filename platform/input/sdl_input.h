// Maps the window's SDL events into the input system: mouse buttons and motion, fingers and
// window size. The platform's touch-made mouse events and mouse-made touch events are
// dropped; the input system itself reports the first touch as mouse button 0, so one tap is
// seen once as a touch and once as button 0, never twice on either path.
#pragma once
#include <cstdint>
#include <vector>

union SDL_Event;

namespace puff {

class Input;

class SdlInputBridge {
public:
    explicit SdlInputBridge(Input& input) : input_(&input) {}

    // The window's size in SDL window coordinates and its drawable size in pixels (they
    // differ on high-density screens). Input positions are in drawable pixels.
    void setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // False when the event is not input (or is one of the dropped duplicates).
    bool handle(const SDL_Event& e);

private:
    int fingerId(std::int64_t touchDevice, std::int64_t finger, bool create);
    void forget(std::int64_t touchDevice, std::int64_t finger);
    float toPixelsX(float windowX) const;
    float toPixelsYUp(float windowY) const;

    struct Finger {
        std::int64_t device, finger;
        int id;
    };
    Input* input_;
    int winW_ = 720, winH_ = 1280, pxW_ = 720, pxH_ = 1280;
    std::vector<Finger> fingers_;
};

}  // namespace puff
