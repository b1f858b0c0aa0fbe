// Shared pieces of the engine core tests: a behaviour that records its lifecycle in one
// trace and runs optional actions from its hooks, a behaviour with a static Instance slot,
// and a builder of load batches.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace puff::test {

// The trace every recorder writes to; tests clear it when they begin.
std::vector<std::string>& trace();
void note(std::string s);
// The trace entries that begin with `prefix`, in order.
std::vector<std::string> traceWith(const std::string& prefix);
// Position of the first entry equal to `s` (-1 when absent).
int traceIndex(const std::string& s);

class Probe : public Behaviour {
    PUFF_TYPE(Probe)
public:
    static void describe(Schema<Probe>& s);
    Probe();

    std::string tag;
    bool traceTicks = false;
    int physicsTicks = 0, frames = 0, lateFrames = 0, calls = 0;
    std::vector<std::string> args;
    std::function<void(Probe&)> atCreate, atEnable, atStart, atPhysics, atFrame, atLate, atDisable, atDestroy;

    // Operations called by name.
    void Mark();
    void MarkWith(std::string s);
    void AddCalls(int n);
    void CancelMarks();
    void Repeat();  // marks and calls itself again with a delay of 0

    // The tag the next Probe made by add<Probe>() takes (set by addProbe).
    static std::string pendingTag;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onDestroy() override;
    void onPhysicsTick() override;
    void onFrame() override;
    void onLateFrame() override;
};

// Adds a Probe whose tag is already set when its creation step runs.
Probe& addProbe(SceneObject& o, const std::string& tag, bool traceTicks = false);

// A behaviour that fills its static Instance slot in its creation step.
class Slotted : public Behaviour {
    PUFF_TYPE(Slotted)
public:
    static void describe(Schema<Slotted>&) {}
    static Ref<Slotted> Instance;

protected:
    void onCreate() override { Instance = this; }
};

// Builds objects outside any scene, where attaching components runs no step, then adopts
// them into a scene and activates them as one batch, as a scene load does.
class Batch {
public:
    SceneObject& object(const std::string& name, SceneObject* parent = nullptr);
    // Adopts every object and runs the batch's steps; returns the roots.
    std::vector<SceneObject*> activate(Scene& scene);

private:
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace puff::test
