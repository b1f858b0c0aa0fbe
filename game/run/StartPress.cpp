#include "game/run/StartPress.h"

bool StartPressRule(const StartPressInput& in) {
    bool beganOverUi = false;
    for (const auto& t : in.touches) {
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
    return in.screenHeight - in.pointerY > kStartBandPixels;
}
