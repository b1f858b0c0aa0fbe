/*
 * Turns timed touch, mouse and tap calls into raw input events, which all pass through schedule()
 * into one list sorted by due time. Events are only stored here; no touch or button state changes.
 */
#include <algorithm>

#include "platform/input/input.h"

namespace puff {

void Input::schedule(double at, RawEvent ev) {
    Scheduled s{at, scheduleSeq_++, ev};
    // Equal times fall back to seq, so events due together keep the order they were scheduled in.
    auto it = std::upper_bound(schedule_.begin(), schedule_.end(), s, [](const Scheduled& a, const Scheduled& b) {
        return a.at < b.at || (a.at == b.at && a.seq < b.seq);
    });
    schedule_.insert(it, s);
}

void Input::scheduleTouch(double at, int fingerId, TouchPhase phase, Vec2 pos) {
    using K = RawEvent::Kind;
    switch (phase) {
        case TouchPhase::Began: schedule(at, {K::FingerDown, fingerId, pos}); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: schedule(at, {K::FingerMove, fingerId, pos}); break;
        case TouchPhase::Ended: schedule(at, {K::FingerUp, fingerId, pos}); break;
        case TouchPhase::Canceled: schedule(at, {K::FingerCancel, fingerId, pos}); break;
    }
}

void Input::scheduleMouse(double at, int button, bool down, Vec2 pos) {
    if (button < 0 || button >= kMouseButtons) return;
    schedule(at, {down ? RawEvent::Kind::MouseDown : RawEvent::Kind::MouseUp, button, pos});
}

void Input::scheduleTap(double at, Vec2 pos, double hold, int fingerId) {
    scheduleTouch(at, fingerId, TouchPhase::Began, pos);
    // A negative hold counts as 0; the lift then shares the press's time but has the higher seq,
    // so it stays behind it.
    scheduleTouch(at + std::max(hold, 0.0), fingerId, TouchPhase::Ended, pos);
}

}  // namespace puff
