// How the platform systems (input, physics, animation, tweens, cameras, UI, rendering, the
// ads SDK) and the app hook into the engine's frame: Engine::addHook gives a HookHandle,
// and the hook stays in the frame exactly as long as the handle does. A system keeps its
// handles as members, so destroying the system takes it out of the frame; an engine
// destroyed first leaves the handles inert. Light on purpose: system headers hold handles
// without including the engine.
#pragma once
#include <memory>

namespace puff {

// The points of a frame where hooks run, in frame order (see engine.h for the whole frame).
// Within one phase, hooks run in the order they were added.
enum class Phase {
    FrameBegin,        // first in the frame: input snapshot, SDK callbacks (argument: unscaled delta)
    PhysicsTickBegin,  // each physics tick, before the behaviours' physics ticks (argument: fixed step)
    PhysicsStep,       // each physics tick: the simulation step and its contact callbacks (fixed step)
    PhysicsTickEnd,    // each physics tick, after the step's callbacks (fixed step)
    Animation,         // after frame ticks, routines and delayed calls (argument: game delta)
    Tweens,            // after animation (argument: game delta)
    Camera,            // after the late frame ticks (argument: game delta)
    UiLayout,          // after the cameras (argument: unscaled delta)
    Render,            // after the UI layout (argument: unscaled delta)
    FrameEnd,          // last: after end-of-frame routines, destructions and a scene load (unscaled delta)
    SceneUnloaded,     // in a scene load, after the old scene's objects are gone (argument: 0)
    SceneLoaded,       // in a scene load, after the new scene's creation steps (argument: 0)
    Count
};

namespace detail {
struct HookTable;
}

// Owns one hook in one engine's frame. Move-only; empty when default-made, moved from or
// reset. Resetting or destroying it removes the hook at once, also from inside a hook that
// is running (the running hook finishes; a removed hook later in the same phase does not
// run). Once its engine is gone it is inert.
class HookHandle {
public:
    HookHandle() = default;
    HookHandle(HookHandle&& other) noexcept;
    HookHandle& operator=(HookHandle&& other) noexcept;  // removes the hook held before
    HookHandle(const HookHandle&) = delete;
    HookHandle& operator=(const HookHandle&) = delete;
    ~HookHandle() { reset(); }

    // Takes the hook out of the frame (nothing when empty or when the engine is gone).
    void reset();
    // Holds a hook of an engine that is still alive.
    bool active() const;

private:
    friend class Engine;
    HookHandle(std::weak_ptr<detail::HookTable> table, int id) : table_(std::move(table)), id_(id) {}
    std::weak_ptr<detail::HookTable> table_;
    int id_ = 0;
};

}  // namespace puff
