// Test seam: the scene's engine-side steps, reached without running an engine frame. Only
// tests and benchmarks include this; game and platform code go through Engine and the
// public Scene calls.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/scene.h"

namespace puff {

struct SceneTestAccess {
    // Takes over objects built outside any scene (so attaching components ran no step) and
    // runs their creation and enable steps as one load batch, as a scene load does.
    static std::vector<SceneObject*> adoptAndActivate(Scene& scene, std::vector<std::unique_ptr<SceneObject>> objects) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects) {
            SceneObject& adopted = scene.adopt(std::move(o));
            if (!adopted.transform().parent()) roots.push_back(&adopted);
        }
        scene.activateBatch(roots);
        return roots;
    }
    // The end-of-frame destruction pass on its own (what fell due by `gameTime`).
    static void flushDestroyed(Scene& scene, double gameTime) { scene.flushDestroyed(gameTime); }
    // The first half of a scene load: every object not marked to survive is destroyed now.
    static void unloadAllButSurvivors(Scene& scene) { scene.unloadAllButSurvivors(); }
};

}  // namespace puff
