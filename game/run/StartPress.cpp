/*
 * One function gathers the frame's pointer state into a plain struct, and the other judges that
 * struct without touching the platform, so the rule can be run on made-up input. The gathering
 * step does not set pointerOverUiObject, which stays false unless the caller fills it in.
 */
#include "game/run/StartPress.h"

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/ui_system.h"

bool StartPressRule(const StartPressInput& in) {
    bool beganOverUi = false;
    for (const auto& t : in.touches) {
        // Fingers are tested one by one only when they begin or end; one that rests or moves is
        // left to the pointer tests below.
        if (t.phase == StartPressInput::Phase::Began) {
            if (in.fingerOverUi && in.fingerOverUi(t.fingerId)) beganOverUi = true;
        } else if (t.phase == StartPressInput::Phase::Ended) {
            if (in.fingerOverUi && in.fingerOverUi(t.fingerId)) return false;
        }
    }
    if (beganOverUi) return false;
    if (in.mouseOverUi) return false;
    if (in.pointerOverUiObject) return false;
    if (!in.primaryHeld) return false;
    // pointerY grows upwards, so the difference is the distance from the top edge. With height
    // 1920, y 1700 leaves 220 and is refused, y 1600 leaves 320 and starts the run; exactly 300 is
    // refused.
    return in.screenHeight - in.pointerY > kStartBandPixels;
}

StartPressInput ReadPlatformPointer() {
    StartPressInput in;
    in.screenHeight = static_cast<float>(puff::Screen::height());
    in.fingerOverUi = [](int id) { return puff::Ui::isPointerOverElement(id); };
    in.mouseOverUi = puff::Ui::isPointerOverElement();
    auto* input = puff::Input::instance();
    // Without an input object the touches stay empty and primaryHeld stays false, so the rule
    // refuses the press.
    if (!input) return in;
    for (const auto& t : input->touches()) {
        StartPressInput::Phase p = StartPressInput::Phase::Moved;
        switch (t.phase) {
            case puff::TouchPhase::Began: p = StartPressInput::Phase::Began; break;
            case puff::TouchPhase::Moved: p = StartPressInput::Phase::Moved; break;
            case puff::TouchPhase::Stationary: p = StartPressInput::Phase::Stationary; break;
            // A cancelled touch ends like a lift.
            case puff::TouchPhase::Ended:
            case puff::TouchPhase::Canceled: p = StartPressInput::Phase::Ended; break;
        }
        in.touches.push_back({t.fingerId, p});
    }
    bool fingerDown = false;
    // A finger that ends this frame does not count as down, so a lift alone does not make the
    // pointer held.
    for (const auto& t : input->touches())
        if (!puff::touchEnds(t.phase)) fingerDown = true;
    in.primaryHeld = input->mouseHeld(0) || fingerDown;
    in.pointerY = input->pointerPosition().y;
    return in;
}
