// Touches, mouse buttons, the pointer and the screen size, gathered from the window's events
// or from a script (headless runs, tests, the autoplay bot).
//
// Two views of the same input:
// - the frame view (frame ticks, routines, UI): what happened this frame. Every change of a
//   finger or a button is seen for one whole frame: a tap that goes down and up between two
//   frames shows Began in one frame and Ended in the next.
// - the tick view (physics ticks): changes latched since the previous physics tick. Each tick
//   takes one change per finger and button, so a tap that falls in frames without a tick
//   (slow motion) reaches the next tick as Began and the tick after as Ended, and a frame
//   with two ticks does not show the same Began twice. At most two taps per finger wait
//   for a tick (time scale 0 has none); older ones are dropped.
// touches(), mouseHeld() and the other readers answer with the view of the context they are
// called from (Time::inPhysicsTick()).
//
// The mouse is a pointer of its own; real touches are touches. On a touch screen the first
// finger that goes down while button 0 is free is also reported as mouse button 0 (down,
// moves and up follow that finger); further fingers are touches only. This is the single
// place where touches become mouse presses: the window bridge drops the platform's own
// touch-made mouse events and mouse-made touch events, so one tap is never seen twice on
// the same path.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/hook.h"
#include "platform/core/math.h"

namespace puff {

class Engine;

enum class TouchPhase : int { Began, Moved, Stationary, Ended, Canceled };

// A cancelled touch (the window lost focus, the system took the finger) ends the touch like a
// lift, without the finger having been lifted on purpose.
inline bool touchEnds(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};       // pixels, y measured upward from the bottom edge
    Vec2 deltaPosition{0};  // moved since the previous frame (frame view) or tick (tick view)
    long frame = 0;         // frame in which this phase happened
};

inline constexpr int kMouseButtons = 3;  // 0 primary, 1 secondary, 2 middle

struct MouseState {
    bool held[kMouseButtons] = {};
    bool down[kMouseButtons] = {};        // went down in this frame / since the previous tick
    bool up[kMouseButtons] = {};          // went up in this frame / since the previous tick
    long eventFrame[kMouseButtons] = {};  // frame of the latest change reported
    Vec2 position{0};                     // pixels, y up
    bool fromTouch = false;               // button 0's latest change came from the first touch
};

// One raw input event as it reaches the input system (window, bot or script), before the
// one-change-per-frame rule sorts it into frames. Replays store these.
struct InputEvent {
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseDown,
        MouseUp,
        MouseMove,
        Resize,
        ReleaseAll
    };
    Kind kind = Kind::MouseMove;
    int id = 0;   // finger or button (0 for the others)
    Vec2 pos{0};  // pixels, y up; Resize: width and height
};

class Input {
public:
    // Registers on the engine's FrameBegin and physics tick phases; destroy it before the engine.
    explicit Input(Engine& engine, int screenWidth = 720, int screenHeight = 1280);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The live input system, or null.
    static Input* instance();

    // --- reading (view of the current context) --------------------------------------------
    std::span<const Touch> touches() const;
    const Touch* findTouch(int fingerId) const;
    bool mouseHeld(int button) const;
    bool mouseDown(int button) const;
    bool mouseUp(int button) const;
    Vec3 mousePosition() const;  // z = 0
    Vec2 pointerPosition() const;
    // Frame in which the button-0 change reported by this view happened (this frame when none).
    long mouseEventFrame() const;
    const MouseState& mouse() const;

    std::span<const Touch> frameTouches() const { return frameTouches_; }
    std::span<const Touch> tickTouches() const { return tickTouches_; }
    const MouseState& frameMouse() const { return frameMouse_; }
    const MouseState& tickMouse() const { return tickMouse_; }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    // --- feeding: events are applied in order at the start of the next frame -------------
    void fingerDown(int fingerId, Vec2 pos);
    void fingerMove(int fingerId, Vec2 pos);
    void fingerUp(int fingerId, Vec2 pos);
    void fingerCancel(int fingerId);
    void mouseButtonDown(int button, Vec2 pos);
    void mouseButtonUp(int button, Vec2 pos);
    void mouseMove(Vec2 pos);
    void setScreenSize(int width, int height);
    // Cancels every touch and releases every button (the window lost focus).
    void releaseAll();
    // Forgets the presses and lifts that physics ticks have not taken yet. Taps made while
    // time stands still (scale 0) otherwise reach the first tick after it moves again; an
    // overlay that ate them (an advertisement) can drop them when it closes.
    void clearLatched();

    // --- scripted input ----------------------------------------------------------------------
    // Per-frame calls, applied at the next frame's start like window events.
    void scriptTouch(int fingerId, TouchPhase phase, Vec2 pos);
    void scriptMouse(int button, bool down, Vec2 pos);
    void scriptMouseMove(Vec2 pos) { mouseMove(pos); }
    // Timed calls: applied at the start of the first frame whose real time has reached `at`.
    void scheduleTouch(double at, int fingerId, TouchPhase phase, Vec2 pos);
    void scheduleMouse(double at, int button, bool down, Vec2 pos);
    // A finger down at `at` and up `hold` seconds later at the same place.
    void scheduleTap(double at, Vec2 pos, double hold = 0.05, int fingerId = 0);
    std::size_t scheduledCount() const { return schedule_.size(); }

    // --- recording and playback ------------------------------------------------------------
    // Hears every new event at the start of the frame that takes it in, in order, with that
    // frame's number (events held over by the one-change rule are not heard twice).
    using EventTap = std::function<void(long frame, const InputEvent&)>;
    void setTap(EventTap tap) { tap_ = std::move(tap); }
    // While a feed is set, the events of the window, the bot and scripts are dropped and the
    // feed gives each frame's new events instead (appended to `out`).
    using EventFeed = std::function<void(long frame, std::vector<InputEvent>& out)>;
    void setFeed(EventFeed feed) { feed_ = std::move(feed); }

    // --- engine side -----------------------------------------------------------------------
    void beginFrame();  // once per frame; later calls in the same frame do nothing
    void beginTick();
    void endTick();

private:
    using RawEvent = InputEvent;
    struct Scheduled {
        double at;
        std::uint64_t seq;
        RawEvent ev;
    };
    struct Transition {
        TouchPhase phase;
        Vec2 pos;
        long frame;
    };
    struct LatchedFinger {
        int id;
        std::deque<Transition> pending;
        Vec2 position{0};       // latest position in the frame view
        Vec2 tickPosition{0};   // position reported to the previous tick
        bool tickDown = false;  // down as the ticks see it
    };
    struct MouseTransition {
        bool down;
        Vec2 pos;
        long frame;
        bool fromTouch;
    };
    struct FrameScratch;

    void push(RawEvent ev) { queue_.push_back(ev); }
    void schedule(double at, RawEvent ev);
    // Applies one event to the frame view; false when it must wait for the next frame.
    bool apply(const RawEvent& ev, FrameScratch& s);
    void applyMouseButton(int button, bool down, Vec2 pos, bool fromTouch, FrameScratch& s);
    Touch* findFrameTouch(int fingerId);
    LatchedFinger& latched(int fingerId);
    void latchTouch(int fingerId, TouchPhase phase, Vec2 pos);
    static void trimTaps(std::deque<Transition>& pending);
    static void trimClicks(std::deque<MouseTransition>& pending);

    Engine* engine_;
    HookHandle hooks_[3];
    int screenW_, screenH_;
    long lastFrame_ = -1;

    std::vector<RawEvent> queue_;
    std::size_t heldOver_ = 0;  // events at the front of queue_ that a frame put back
    EventTap tap_;
    EventFeed feed_;
    std::vector<Scheduled> schedule_;  // sorted by time, then by order of scheduling
    std::uint64_t scheduleSeq_ = 0;

    std::vector<Touch> frameTouches_;
    MouseState frameMouse_;
    int primaryFinger_ = -1;  // the finger reported as mouse button 0

    std::vector<LatchedFinger> latch_;
    std::deque<MouseTransition> mousePending_[kMouseButtons];
    std::vector<Touch> tickTouches_;
    MouseState tickMouse_;
};

}  // namespace puff
