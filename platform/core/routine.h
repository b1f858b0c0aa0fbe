// Timed routines as C++20 coroutines: a behaviour's member function returning Routine,
// handed to Behaviour::startRoutine.
//
//   Routine waitForTap() { while (!isStart()) co_await endOfFrame(); PlayGame(); }
//   void onStart() override { startRoutine(waitForTap()); }
//
// startRoutine runs the routine at once, synchronously, up to its first co_await; the scene
// resumes it later, on the main loop, at the point of the frame its wait names:
//   nextFrame()        the frame pass of the next frame (after the frame ticks);
//   endOfFrame()       the end-of-frame pass (after rendering); one awaited inside the
//                      end-of-frame pass waits for the next frame's;
//   seconds(s)         the first frame pass at which s seconds of game time have gone by
//                      (held at time scale 0, stretched in slow motion);
//   realSeconds(s)     the same on real time;
//   until(cond)        the first frame pass at which cond() holds, asked once per frame pass
//                      and never in the pass in which the wait began.
// A wait never ends in the pass in which it began, so a loop around co_await cannot spin.
//
// How a routine ends: it returns; its owner's object (or an ancestor) is deactivated; its
// owner's object is destroyed (from the request on it is never resumed again); the owner
// component itself is removed (at the end of that frame); stopAllRoutines(); or an exception
// escapes it (logged, and only that routine ends). Disabling the owner does not end it, and
// a disabled behaviour on an active object may start one. On an object that is inactive,
// being destroyed or not yet created a routine never starts (it is dropped unrun).
// A routine may end itself (deactivating or destroying its owner, stopping its routines): it
// runs on to its next co_await, and its frame is freed then. A routine may start other
// routines; they run at once up to their first wait.
#pragma once
#include <coroutine>
#include <functional>
#include <utility>

namespace puff {

// What a suspended routine waits for. None: no wait recorded (it suspended on some other
// awaitable), so the next resume pass of either kind resumes it.
enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

// Kept in the coroutine's promise; written by the awaitable when the routine suspends and
// read by the scene's resume passes.
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;    // game or real time to wake at
    long frameSet = -1;  // frame in which the wait began
    long passSet = -1;   // resume pass in which it began (a wait never ends in its own pass)
    std::function<bool()> cond;
};

// The coroutine's return object. It owns the coroutine frame until startRoutine takes it
// (release); a Routine dropped without being started destroys the frame unrun. Move-only.
class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Suspended at first, so that nothing runs until the scene owns it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Kept after the end, so that the scene sees done() and frees the frame itself.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Logs the error; the routine ends, the game goes on.
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the frame over (to the scene); this Routine is empty afterwards.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
// The engine's clock, read by awaitables when they begin to wait (inside a physics tick the
// game time is the tick's fixed time).
double routineGameTime();
double routineRealTime();
long routineFrame();
long routinePass();
}  // namespace detail

// What co_await takes: records the wait in the promise and suspends.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w.kind = kind;
        w.frameSet = detail::routineFrame();
        w.passSet = detail::routinePass();
        w.cond = std::move(cond);
        if (kind == WaitKind::GameSeconds) w.until = detail::routineGameTime() + amount;
        else if (kind == WaitKind::RealSeconds) w.until = detail::routineRealTime() + amount;
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame's frame pass (after the frame ticks).
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Waits for the end-of-frame pass (after rendering, before the deferred destructions).
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Waits a number of seconds of game time (held at time scale 0, stretched in slow motion).
inline WaitAwaiter seconds(float s) { return {WaitKind::GameSeconds, s, {}}; }
// Waits a number of seconds of real time.
inline WaitAwaiter realSeconds(float s) { return {WaitKind::RealSeconds, s, {}}; }
// Waits until the condition holds, checked once per frame after the frame ticks. The
// condition runs on the main loop and may read anything a frame tick may.
inline WaitAwaiter until(std::function<bool()> c) { return {WaitKind::Until, 0, std::move(c)}; }

}  // namespace puff
