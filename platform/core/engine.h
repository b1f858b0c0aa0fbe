// The engine: runs frames in a fixed order over one scene, with hooks for the platform
// systems (input, physics, animation, tweens, cameras, UI, rendering, SDK callbacks).
//
// Frame: input and SDK callbacks; start steps; physics ticks (behaviours, physics step,
// contacts) while game time allows; frame ticks, routines, delayed calls; animation, then
// tweens; late frame ticks, camera, UI layout, render; end-of-frame routines; deferred
// destructions, then a requested scene load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/hook.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace puff {

using SceneLoader = std::function<bool(Scene& scene, const std::string& path, std::string& error)>;

struct EngineConfig {
    std::vector<std::string> scenes;  // scene files by index
    std::uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();
    Scene& scene() { return *scene_; }

    using Hook = std::function<void(float)>;
    // Hooks run in the order they were added within a phase; the hook runs until the handle
    // is reset or destroyed.
    [[nodiscard]] HookHandle addHook(Phase p, Hook h);

    void setSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    // Loads now (outside a frame): used at start-up. False with a message on failure.
    bool loadScene(int index, std::string* error = nullptr);
    // Asks for a load at the end of this frame (the usual way from game code).
    void requestLoadScene(int index);
    bool loadPending() const { return pendingLoad_ >= 0; }
    int sceneIndex() const { return sceneIndex_; }
    const std::string& lastLoadError() const { return lastLoadError_; }

    // Runs one frame of `realDelta` real seconds.
    void frame(double realDelta);
    // Runs n frames of a fixed real step (headless).
    void runFrames(int n, double realDelta = 1.0 / 60.0);

private:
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
    bool inFrame_ = false;
};

}  // namespace puff
