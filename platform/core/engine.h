// The engine: runs frames in a fixed order over one scene, with hooks for the platform
// systems (input, physics, animation, tweens, cameras, UI, rendering, SDK callbacks).
// One thread: everything below runs on the caller's, and nothing is locked.
//
// One frame of `realDelta` seconds:
//   the frame's deltas: real time advances by realDelta; the frame is capped at 1/3 s
//     (Time::unscaledDelta) and scaled by the time scale (Time::delta);
//   1. FrameBegin hooks (input snapshot, SDK callbacks); due start steps;
//   2. physics ticks, one per 0.02 s of accumulated game time (none at time scale 0): each
//      runs the PhysicsTickBegin hooks, due start steps, every behaviour's onPhysicsTick,
//      the PhysicsStep hooks (simulation, contact and trigger callbacks), PhysicsTickEnd;
//      game time then advances by the frame's delta;
//   3. due start steps; onFrame of every behaviour; routines whose wait is over; delayed
//      calls that fell due;
//   4. Animation hooks (clips, animation events, IK, blend shapes), then Tweens hooks;
//   5. due start steps; onLateFrame; Camera, UiLayout and Render hooks;
//   6. routines waiting for the end of the frame;
//   7. deferred destructions (this frame's requests, delayed ones now due);
//   8. a requested scene load; FrameEnd hooks.
// A scene load: every object not marked to survive is destroyed (every destruction step of
// the old scene), SceneUnloaded hooks, the time scale goes back to 1, the loader builds the
// new scene (its creation and enable steps run as one batch), SceneLoaded hooks.
//
// Systems hook in with addHook and keep the HookHandle (hook.h); the order of the hooks
// within a phase is the order they were added.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/hook.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace puff {

// Builds the scene file at `path` into `scene` (data::loadSceneFile in the game). False,
// with a message in `error`, when the file was refused.
using SceneLoader = std::function<bool(Scene& scene, const std::string& path, std::string& error)>;

struct EngineConfig {
    std::vector<std::string> scenes;  // scene files by index (asset paths for the loader)
    std::uint64_t seed = 1;           // the seed Random starts from
};

class Engine {
public:
    // Resets the clock (Time) and seeds Random; an empty scene is live at once, and this
    // engine is the current one until it dies.
    explicit Engine(EngineConfig cfg = {});
    // Ends the scene, survivors included: every disable step, then every destruction step
    // (scene() still answers meanwhile). Hook handles still held elsewhere go inert. The
    // engine made before it is current again.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The most recently made engine still alive, or null.
    static Engine* current();
    // The live scene; the same object across scene loads.
    Scene& scene() { return *scene_; }

    using Hook = std::function<void(float)>;
    // Hooks run in the order they were added within a phase; the hook runs until the handle
    // is reset or destroyed.
    [[nodiscard]] HookHandle addHook(Phase p, Hook h);

    // Without a loader a load only unloads (tests build their scenes by hand).
    void setSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    // Loads now, as described above: at start-up, never inside a frame (checking builds
    // abort; game code uses requestLoadScene). False, with the message in `error` and the
    // log, when there is no such scene (the current one is kept, nothing unloaded) or the
    // loader refused the file (the old scene is gone by then).
    [[nodiscard]] bool loadScene(int index, std::string* error = nullptr);
    // Asks for a load at the end of this frame, after its destructions: the way from game
    // code, inside any hook. A later request in the same frame replaces an earlier one; a
    // negative index is refused with an error.
    void requestLoadScene(int index);
    bool loadPending() const { return pendingLoad_ >= 0; }
    // The scene index last loaded (or being loaded); -1 before the first load.
    int sceneIndex() const { return sceneIndex_; }
    // Empty after a load that went well.
    const std::string& lastLoadError() const { return lastLoadError_; }

    // Runs one frame of `realDelta` real seconds (negative or not finite: 0), in the order
    // above. Not from inside a frame (checking builds abort).
    void frame(double realDelta);
    // Runs n frames of a fixed real step (headless).
    void runFrames(int n, double realDelta = 1.0 / 60.0);

private:
    // Runs a phase's hooks; hooks added meanwhile run in the same pass, removed ones not.
    void runHooks(Phase p, float arg);
    void doLoad(int index);

    EngineConfig cfg_;
    std::unique_ptr<Scene> scene_;
    // Shared with the handles, which see it die with the engine.
    std::shared_ptr<detail::HookTable> hooks_;
    SceneLoader loader_;
    int pendingLoad_ = -1;
    int sceneIndex_ = -1;
    std::string lastLoadError_;
    Engine* previous_ = nullptr;
    bool inFrame_ = false;  // inside frame(): loads must be requested
};

}  // namespace puff
