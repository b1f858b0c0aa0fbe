/*
 * Turns raw finger and mouse events into two views of the input, one per frame and one per physics
 * tick; readers get the one that fits where they are called. beginFrame runs queued events through
 * apply, which lets a finger press or lift once per frame and allows one mouse button change per
 * frame, holding later events back in order. Applied presses and lifts are also latched, and
 * beginTick takes one per finger and per button each tick, so a short tap reaches physics even
 * when no tick ran during its frames. A finger pressed while button 0 is free and no other finger
 * owns it also drives that button.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace puff {

namespace {
Input* g_input = nullptr;
// Taps kept per finger (and clicks per button) while no physics tick takes them, e.g. at
// time scale 0; older complete taps are dropped first.
constexpr int kMaxQueuedTaps = 2;

// Button numbers index fixed arrays, so this check has to come before the array access.
bool validButton(int b) { return b >= 0 && b < kMouseButtons; }
}  // namespace

// Which fingers and buttons already changed in the frame being built, and which must wait
// for the next frame (keeping their events in order).
struct Input::FrameScratch {
    std::vector<int> changed;
    // Fingers with an event already held back. Their later events must wait as well, or a lift
    // could overtake its press.
    std::vector<int> blocked;
    // Set by a press or release of any button, whether it came from the mouse or from the primary
    // finger.
    bool mouseChanged = false;
    // The mouse's counterpart of blocked: once one mouse event waits, later button and pointer
    // events wait behind it.
    bool mouseBlocked = false;
    bool has(const std::vector<int>& v, int id) const { return std::find(v.begin(), v.end(), id) != v.end(); }
};

Input::Input(Engine& engine, int screenWidth, int screenHeight)
    : engine_(&engine), screenW_(screenWidth), screenH_(screenHeight) {
    hooks_[0] = engine.addHook(Phase::FrameBegin, [this](float) { beginFrame(); });
    hooks_[1] = engine.addHook(Phase::PhysicsTickBegin, [this](float) { beginTick(); });
    hooks_[2] = engine.addHook(Phase::PhysicsTickEnd, [this](float) { endTick(); });
    g_input = this;
}

Input::~Input() {
    // A newer Input may have taken over the pointer, in which case it must stay.
    if (g_input == this) g_input = nullptr;
}

Input* Input::instance() { return g_input; }

// ------------------------------------------------------------------------------ reading

std::span<const Touch> Input::touches() const { return Time::inPhysicsTick() ? tickTouches() : frameTouches(); }

// Searches the view that fits the caller. The views are rebuilt each frame or tick, so don't keep
// the pointer beyond that.
const Touch* Input::findTouch(int fingerId) const {
    for (const Touch& t : touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const MouseState& Input::mouse() const { return Time::inPhysicsTick() ? tickMouse_ : frameMouse_; }
bool Input::mouseHeld(int button) const { return validButton(button) && mouse().held[button]; }
bool Input::mouseDown(int button) const { return validButton(button) && mouse().down[button]; }
bool Input::mouseUp(int button) const { return validButton(button) && mouse().up[button]; }
Vec3 Input::mousePosition() const { return Vec3(mouse().position, 0.0f); }
Vec2 Input::pointerPosition() const { return mouse().position; }

// Inside a tick the answer can be older than the current frame: a press applied in frame 12 but
// first taken by a tick in frame 14 reports 12. With no change of button 0 it is simply the
// current frame.
long Input::mouseEventFrame() const {
    const MouseState& m = mouse();
    return (m.down[0] || m.up[0]) ? m.eventFrame[0] : Time::frameCount();
}

// ------------------------------------------------------------------------------ feeding

void Input::fingerDown(int fingerId, Vec2 pos) { push({RawEvent::Kind::FingerDown, fingerId, pos}); }
void Input::fingerMove(int fingerId, Vec2 pos) { push({RawEvent::Kind::FingerMove, fingerId, pos}); }
void Input::fingerUp(int fingerId, Vec2 pos) { push({RawEvent::Kind::FingerUp, fingerId, pos}); }
// A cancel carries no position; apply ends the touch where it last was.
void Input::fingerCancel(int fingerId) { push({RawEvent::Kind::FingerCancel, fingerId, {}}); }
void Input::mouseButtonDown(int button, Vec2 pos) {
    // Dropped here because apply uses the button number as an index without checking it again.
    if (validButton(button)) push({RawEvent::Kind::MouseDown, button, pos});
}
void Input::mouseButtonUp(int button, Vec2 pos) {
    if (validButton(button)) push({RawEvent::Kind::MouseUp, button, pos});
}
void Input::mouseMove(Vec2 pos) { push({RawEvent::Kind::MouseMove, 0, pos}); }
// Queued as one event and expanded only in beginFrame, since what is down depends on the events
// queued ahead of it.
void Input::releaseAll() { push({RawEvent::Kind::ReleaseAll, 0, {}}); }

void Input::setScreenSize(int width, int height) {
    RawEvent ev{RawEvent::Kind::Resize, 0, Vec2(static_cast<float>(width), static_cast<float>(height))};
    // The size travels as a position through the same queue, so it takes effect in order with the
    // input around it.
    push(ev);
    // Before the first frame (start-up) the size is needed at once, for the first layout.
    if (lastFrame_ < 0) {
        screenW_ = std::max(width, 0);
        screenH_ = std::max(height, 0);
    }
}

// Scripted touches use the same feeding calls as live ones, so the same waiting and latching rules
// apply to them.
void Input::scriptTouch(int fingerId, TouchPhase phase, Vec2 pos) {
    switch (phase) {
        case TouchPhase::Began: fingerDown(fingerId, pos); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: fingerMove(fingerId, pos); break;
        case TouchPhase::Ended: fingerUp(fingerId, pos); break;
        case TouchPhase::Canceled: fingerCancel(fingerId); break;
    }
}

void Input::scriptMouse(int button, bool down, Vec2 pos) {
    if (down) mouseButtonDown(button, pos);
    else mouseButtonUp(button, pos);
}

// ------------------------------------------------------------------------------ the frame view

Touch* Input::findFrameTouch(int fingerId) {
    for (Touch& t : frameTouches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::beginFrame() {
    const long frame = Time::frameCount();
    // A second run in the same frame would wipe the presses and lifts just published.
    if (frame == lastFrame_) return;
    lastFrame_ = frame;

    // Scripted events that fell due join the queue behind the window's events.
    const double now = Time::realtime();
    // The scan stops at the first entry still in the future, so the schedule has to be in time
    // order. The tiny margin keeps rounding from delaying an entry by a frame.
    std::size_t due = 0;
    while (due < schedule_.size() && schedule_[due].at <= now + 1e-9) queue_.push_back(schedule_[due++].ev);
    schedule_.erase(schedule_.begin(), schedule_.begin() + static_cast<std::ptrdiff_t>(due));
    // A replay stands in for every live source; a recording hears what is new this frame.
    heldOver_ = std::min(heldOver_, queue_.size());
    if (feed_) {
        // The first heldOver_ events were already fed or recorded in an earlier frame. With two
        // held over and three new, a replay keeps the two and drops the three, and the recorder
        // below starts at index 2.
        queue_.resize(heldOver_);
        feed_(frame, queue_);
    }
    if (tap_)
        for (std::size_t i = heldOver_; i < queue_.size(); ++i) tap_(frame, queue_[i]);

    // Last frame's lifts are gone; everything still down starts the frame stationary.
    std::erase_if(frameTouches_, [](const Touch& t) { return touchEnds(t.phase); });
    for (Touch& t : frameTouches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
        t.frame = frame;
    }
    // Only the edges are reset; held lasts until a release is applied.
    for (int b = 0; b < kMouseButtons; ++b) frameMouse_.down[b] = frameMouse_.up[b] = false;

    FrameScratch s;
    std::vector<RawEvent> waiting;
    std::vector<RawEvent> events;
    // Swapping leaves queue_ empty, so an event pushed during the loop cannot invalidate the
    // reference into events.
    events.swap(queue_);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const RawEvent& ev = events[i];
        if (ev.kind == RawEvent::Kind::ReleaseAll) {
            // Expands into a cancel per finger down and a release per button held, each
            // subject to the same one-change-per-frame rule.
            std::vector<RawEvent> parts;
            // The parts are gathered before any is applied, because applying one changes the
            // phases, held buttons and primary finger read here.
            for (const Touch& t : frameTouches_)
                if (!touchEnds(t.phase)) parts.push_back({RawEvent::Kind::FingerCancel, t.fingerId, t.position});
            // Button 0 is skipped while a finger owns it, since cancelling that finger releases
            // it.
            for (int b = 0; b < kMouseButtons; ++b)
                if (frameMouse_.held[b] && !(b == 0 && primaryFinger_ >= 0))
                    parts.push_back({RawEvent::Kind::MouseUp, b, frameMouse_.position});
            // With two mouse buttons held and nothing else changed, the first release applies now
            // and the second waits for the next frame.
            for (const RawEvent& p : parts)
                if (!apply(p, s)) waiting.push_back(p);
            continue;
        }
        if (!apply(ev, s)) waiting.push_back(ev);
    }
    // Events that arrived while the frame was being built (none today) stay behind the waiting ones.
    heldOver_ = waiting.size();
    waiting.insert(waiting.end(), queue_.begin(), queue_.end());
    queue_.swap(waiting);
}

// Returns false when the event must wait for the next frame, and true when it is finished with,
// which includes events that are ignored.
bool Input::apply(const RawEvent& ev, FrameScratch& s) {
    using K = RawEvent::Kind;
    const long frame = lastFrame_;
    // Marks the finger as blocked and returns false, so a case can hold back the event in one
    // step.
    auto wait = [&](int fingerId) {
        if (!s.has(s.blocked, fingerId)) s.blocked.push_back(fingerId);
        return false;
    };
    switch (ev.kind) {
        case K::Resize:
            screenW_ = std::max(static_cast<int>(ev.pos.x), 0);
            screenH_ = std::max(static_cast<int>(ev.pos.y), 0);
            return true;
        case K::FingerDown: {
            if (s.has(s.blocked, ev.id)) return false;
            if (Touch* t = findFrameTouch(ev.id)) {
                // A second down for a finger already down (a lost lift) or a new press right
                // after a lift in this frame: the latter waits for the next frame.
                if (touchEnds(t->phase) || t->phase == TouchPhase::Began) return wait(ev.id);
                // A finger that is already down and past its press frame just moves, so it gets no
                // second Began without a lift between.
                return apply({K::FingerMove, ev.id, ev.pos}, s);
            }
            // The finger takes button 0 only if no other finger has it and the real button isn't
            // held.
            const bool primary = primaryFinger_ < 0 && !frameMouse_.held[0];
            // A primary press also uses up the frame's one button change. Waiting keeps the touch
            // and button 0 starting in the same frame.
            if (primary && (s.mouseChanged || s.mouseBlocked)) return wait(ev.id);
            frameTouches_.push_back({ev.id, TouchPhase::Began, ev.pos, Vec2(0), frame});
            s.changed.push_back(ev.id);
            latchTouch(ev.id, TouchPhase::Began, ev.pos);
            if (primary) {
                primaryFinger_ = ev.id;
                applyMouseButton(0, true, ev.pos, true, s);
            }
            return true;
        }
        case K::FingerMove: {
            if (s.has(s.blocked, ev.id)) return false;
            Touch* t = findFrameTouch(ev.id);
            if (!t || touchEnds(t->phase)) return true;             // not down: nothing to move
            if (t->phase == TouchPhase::Began) return wait(ev.id);  // the press frame keeps the press position
            // This move would also shift the pointer, which must not pass mouse events that are
            // still waiting.
            if (ev.id == primaryFinger_ && s.mouseBlocked) return wait(ev.id);
            // Several moves in one frame add up: from 10 to 14 to 20 gives a delta of 10. The old
            // position has to be read before it is overwritten.
            t->deltaPosition += ev.pos - t->position;
            t->position = ev.pos;
            t->phase = TouchPhase::Moved;
            // Moves are not queued for ticks; beginTick compares this position with the one it
            // last reported.
            latched(ev.id).position = ev.pos;
            if (ev.id == primaryFinger_) frameMouse_.position = ev.pos;
            return true;
        }
        case K::FingerUp:
        case K::FingerCancel: {
            if (s.has(s.blocked, ev.id)) return false;
            Touch* t = findFrameTouch(ev.id);
            if (!t || touchEnds(t->phase)) return true;
            // A press and lift arriving together are spread over two frames: Began now, Ended in
            // the next, so a fast tap is visible in the frame view.
            if (t->phase == TouchPhase::Began) return wait(ev.id);
            const bool primary = ev.id == primaryFinger_;
            // The lift also releases button 0, so it needs the frame's button change to be free.
            if (primary && (s.mouseChanged || s.mouseBlocked)) return wait(ev.id);
            const bool cancel = ev.kind == K::FingerCancel;
            const Vec2 pos = cancel ? t->position : ev.pos;
            t->deltaPosition += pos - t->position;
            t->position = pos;
            t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            s.changed.push_back(ev.id);
            latched(ev.id).position = pos;
            latchTouch(ev.id, t->phase, pos);
            if (primary) {
                // Other fingers still down don't inherit the role; it takes a new press to claim
                // it.
                primaryFinger_ = -1;
                applyMouseButton(0, false, pos, true, s);
            }
            return true;
        }
        case K::MouseDown:
        case K::MouseUp: {
            if (s.mouseBlocked) return false;
            const bool down = ev.kind == K::MouseDown;
            if (ev.id == 0 && primaryFinger_ >= 0) return true;  // the first touch owns button 0
            // Dropping repeats keeps presses and releases of a button alternating, which
            // trimClicks depends on.
            if (frameMouse_.held[ev.id] == down) return true;    // no change
            // One button change per frame, whichever button it is; this one and the mouse events
            // behind it wait.
            if (s.mouseChanged) {
                s.mouseBlocked = true;
                return false;
            }
            applyMouseButton(ev.id, down, ev.pos, false, s);
            return true;
        }
        case K::MouseMove: {
            if (s.mouseBlocked) return false;
            // Mouse moves are used up without effect here rather than held back, so they don't
            // replay once the finger lifts.
            if (primaryFinger_ >= 0) return true;  // the pointer follows the first touch
            if (s.mouseChanged) {
                // The press frame keeps the press position.
                s.mouseBlocked = true;
                return false;
            }
            frameMouse_.position = ev.pos;
            return true;
        }
        case K::ReleaseAll: return true;
    }
    return true;
}

// Updates the frame view and queues the same change for the ticks in one place, so the two cannot
// drift apart.
void Input::applyMouseButton(int button, bool down, Vec2 pos, bool fromTouch, FrameScratch& s) {
    MouseState& m = frameMouse_;
    m.held[button] = down;
    (down ? m.down : m.up)[button] = true;
    m.eventFrame[button] = lastFrame_;
    m.position = pos;
    // Touches only ever drive button 0, so the flag describes that button alone.
    if (button == 0) m.fromTouch = fromTouch;
    s.mouseChanged = true;
    auto& pending = mousePending_[button];
    pending.push_back({down, pos, lastFrame_, fromTouch});
    trimClicks(pending);
}

// ------------------------------------------------------------------------------ latching

Input::LatchedFinger& Input::latched(int fingerId) {
    for (auto& f : latch_)
        if (f.id == fingerId) return f;
    // A new entry has nothing pending and is not down for ticks, so beginTick passes over it until
    // a transition is queued.
    latch_.push_back(LatchedFinger{fingerId, {}, Vec2(0), Vec2(0), false});
    return latch_.back();
}

void Input::latchTouch(int fingerId, TouchPhase phase, Vec2 pos) {
    LatchedFinger& f = latched(fingerId);
    f.position = pos;
    f.pending.push_back({phase, pos, lastFrame_});
    // Only a press raises the number of queued taps, so a lift never needs trimming.
    if (phase == TouchPhase::Began) trimTaps(f.pending);
}

// Limits the presses waiting for ticks. Began, Ended, Began, Ended, Began holds three, so the
// first pair goes. A press whose lift hasn't arrived is the last entry and is kept, as is a
// leading lift whose press a tick already took.
void Input::trimTaps(std::deque<Transition>& pending) {
    auto begins = [&] {
        return std::count_if(pending.begin(), pending.end(),
                             [](const Transition& t) { return t.phase == TouchPhase::Began; });
    };
    while (begins() > kMaxQueuedTaps) {
        for (std::size_t i = 0; i + 1 < pending.size(); ++i)
            if (pending[i].phase == TouchPhase::Began && touchEnds(pending[i + 1].phase)) {
                // Press and lift go together; removing just one would leave two presses or two
                // lifts in a row.
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i),
                              pending.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                break;
            }
    }
}

// The same rule for one button's clicks: down, up, down, up, down loses its first down and up,
// while the open press at the end stays.
void Input::trimClicks(std::deque<MouseTransition>& pending) {
    auto downs = [&] {
        return std::count_if(pending.begin(), pending.end(), [](const MouseTransition& t) { return t.down; });
    };
    while (downs() > kMaxQueuedTaps) {
        for (std::size_t i = 0; i + 1 < pending.size(); ++i)
            if (pending[i].down && !pending[i + 1].down) {
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i),
                              pending.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                break;
            }
    }
}

// Empties only what ticks have not taken yet; the frame view is left alone.
void Input::clearLatched() {
    for (LatchedFinger& f : latch_) f.pending.clear();
    for (auto& pending : mousePending_) pending.clear();
}

// Takes at most one transition per finger and button, so a tap latched over frames 5 and 6 shows
// up as Began in one tick and Ended in the next, each with its own frame number.
void Input::beginTick() {
    const long frame = Time::frameCount();
    tickTouches_.clear();
    for (LatchedFinger& f : latch_) {
        if (!f.pending.empty()) {
            const Transition tr = f.pending.front();
            f.pending.pop_front();
            // Measured from what the previous tick reported, not from the previous frame: last
            // reported at 10 and lifted at 25 gives 15.
            const Vec2 delta = tr.phase == TouchPhase::Began ? Vec2(0) : tr.pos - f.tickPosition;
            tickTouches_.push_back({f.id, tr.phase, tr.pos, delta, tr.frame});
            f.tickPosition = tr.pos;
            // Turns false on a lift or cancel, which lets endTick drop the finger once its queue
            // is empty.
            f.tickDown = tr.phase == TouchPhase::Began;
        } else if (f.tickDown) {
            // Movement over several frames collapses into one step here. A second tick in the same
            // frame finds the positions equal and reports Stationary with zero delta.
            const bool moved = f.position != f.tickPosition;
            tickTouches_.push_back({f.id, moved ? TouchPhase::Moved : TouchPhase::Stationary, f.position,
                                    f.position - f.tickPosition, frame});
            f.tickPosition = f.position;
        }
    }

    MouseState& m = tickMouse_;
    bool changed = false;
    for (int b = 0; b < kMouseButtons; ++b) {
        // Down and up last a single tick, while held carries over until the next transition is
        // taken.
        m.down[b] = m.up[b] = false;
        auto& pending = mousePending_[b];
        if (pending.empty()) continue;
        const MouseTransition tr = pending.front();
        pending.pop_front();
        m.held[b] = tr.down;
        (tr.down ? m.down : m.up)[b] = true;
        m.eventFrame[b] = tr.frame;
        // Keeps the place where the click happened, even if the pointer has moved on since. If
        // several buttons change in one tick, the highest-numbered one sets the position.
        m.position = tr.pos;
        if (b == 0) m.fromTouch = tr.fromTouch;
        changed = true;
    }
    // Without a button change the tick pointer follows the frame's; copying it after a click would
    // overwrite the click position.
    if (!changed) m.position = frameMouse_.position;
}

// The tick view holds its own touch entries, so dropping the latched finger here doesn't remove
// the lift just reported.
void Input::endTick() {
    // A finger leaves the tick view once its lift has been reported and nothing else waits.
    std::erase_if(latch_, [](const LatchedFinger& f) { return f.pending.empty() && !f.tickDown; });
}

}  // namespace puff
