// Timed routines as C++20 coroutines. A routine runs synchronously up to its first wait;
// the scene resumes it later on the main loop. Owners' deactivation or destruction ends it.
//
//   Routine waitForTap() { while (!isStart()) co_await endOfFrame(); PlayGame(); }
#pragma once
#include <coroutine>
#include <functional>
#include <utility>

namespace puff {

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;           // game or real time to wake at
    long frameSet = -1;         // frame in which the wait began
    long passSet = -1;          // resume pass in which it began (a wait never ends in its own pass)
    std::function<bool()> cond;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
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
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
// The engine's clock, read by awaitables when they begin to wait.
double routineGameTime();
double routineRealTime();
long routineFrame();
long routinePass();
}  // namespace detail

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

inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Waits a number of seconds of game time (held at time scale 0, stretched in slow motion).
inline WaitAwaiter seconds(float s) { return {WaitKind::GameSeconds, s, {}}; }
// Waits a number of seconds of real time.
inline WaitAwaiter realSeconds(float s) { return {WaitKind::RealSeconds, s, {}}; }
// Waits until the condition holds, checked once per frame after the frame ticks.
inline WaitAwaiter until(std::function<bool()> c) { return {WaitKind::Until, 0, std::move(c)}; }

}  // namespace puff
