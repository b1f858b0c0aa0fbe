// Times each part of an engine frame with hooks: one set added before the platform systems
// (so they run first in their phase) and one after, so the time inside a phase's system
// hooks and the time between phases (the behaviours' ticks) can be told apart.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/core/hook.h"

namespace puff {
class Engine;
}

namespace gamebench {

enum class Part {
    FrameBegin,    // input snapshot, UI pointer events, SDK callbacks
    Starts,        // start steps (and anything else before the first physics tick)
    TickHooks,     // the systems' hooks around a physics tick (input latching)
    PhysicsTicks,  // the behaviours' physics ticks
    PhysicsSync,   // the step's start: queued changes applied, moved transforms pushed in
    Simulation,    // Bullet's own step (its internal tick)
    PhysicsOut,    // the step's end: bodies written back, contacts found and dispatched
    FrameTicks,    // frame ticks, routines and delayed calls
    Animation,
    Tweens,
    LateTicks,  // late frame ticks
    Camera,
    UiLayout,
    EndOfFrame,  // render hooks (none headless), end-of-frame routines, destructions, flush
    Count
};

inline constexpr std::array<const char*, static_cast<int>(Part::Count)> kPartNames = {
    "frame_begin", "starts",    "tick_hooks", "physics_ticks", "physics_sync", "simulation", "physics_out",
    "frame_ticks", "animation", "tweens",     "late_ticks",    "camera",       "ui_layout",  "end_of_frame"};

class PhaseClock {
public:
    // Call before the systems are made: adds the hooks that open each phase.
    void attachBefore(puff::Engine& engine);
    // Call after the systems are made: adds the hooks that close each phase, and splits the
    // physics step at Bullet's own tick.
    void attachAfter(puff::Engine& engine);
    void mark(Part p);  // ends the running span now; it belongs to `p`

    // Brackets one engine frame.
    void beginFrame();
    void endFrame();

    void reset();
    double seconds(Part p) const { return ns_[static_cast<int>(p)] * 1e-9; }
    double totalSeconds() const;
    long frames() const { return frames_; }
    long physicsTicks() const { return ticks_; }

private:
    using Clock = std::chrono::steady_clock;

    std::array<std::int64_t, static_cast<int>(Part::Count)> ns_{};
    Clock::time_point last_{};
    long frames_ = 0, ticks_ = 0;
    int ticksThisFrame_ = 0;
    bool running_ = false;
    std::vector<puff::HookHandle> hooks_;
};

}  // namespace gamebench
