// The order of one frame: hooks of the platform systems and the behaviours' calls, as
// documented in engine.h; and hooks that add or remove hooks while they run.
#include <gtest/gtest.h>

#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::note;
using test::Probe;
using test::trace;
using Strings = std::vector<std::string>;

// Waits before its first note, so starting the routine adds nothing to the trace by itself.
Routine everyFrame(std::string label) {
    for (;;) {
        co_await nextFrame();
        note(label);
    }
}
Routine everyEndOfFrame(std::string label) {
    for (;;) {
        co_await endOfFrame();
        note(label);
    }
}

const char* phaseName(Phase p) {
    // Indexed by the enumerator's value, so the entries must keep the order of Phase, and a new
    // phase needs its name at the same position. Phase::Count has no entry and must not be passed.
    static const char* names[] = {"FrameBegin", "PhysicsTickBegin", "PhysicsStep",   "PhysicsTickEnd",
                                  "Animation",  "Tweens",           "Camera",        "UiLayout",
                                  "Render",     "FrameEnd",         "SceneUnloaded", "SceneLoaded"};
    return names[static_cast<int>(p)];
}

// Gathers one event of each kind into a single frame: a component added, a delayed call, two
// routines, a destruction and a scene load. The expected list then pins where each falls relative
// to the hooks.
TEST(FrameOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
    trace().clear();
    Engine e({.scenes = {"scenes/Next"}, .seed = 1});
    // The handles must be kept, since a hook is removed when its handle goes.
    std::vector<HookHandle> hooks;
    for (int i = 0; i < static_cast<int>(Phase::Count); ++i) {
        Phase p = static_cast<Phase>(i);
        hooks.push_back(e.addHook(p, [p](float) { note(std::string("H:") + phaseName(p)); }));
    }
    // Loads nothing and reports success, so the load shows up in the trace only as this note
    // between the two scene hooks.
    e.setSceneLoader([](Scene&, const std::string& path, std::string&) {
        note("loader:" + path);
        return true;
    });
    SceneObject& o = e.scene().createObject("main");
    // Keeps p, its routines and the later "new" probe through the scene load, so the second
    // measured frame still finds them.
    o.surviveReload();
    Probe& p = addProbe(o, "p", true);
    SceneObject& victim = e.scene().createObject("victim");
    addProbe(victim, "victim");
    // A warm-up frame gets the create, enable and start entries of p and victim out of the way
    // before the trace is cleared.
    e.runFrames(1);
    p.startRoutine(everyFrame("routine:next-frame"));
    p.startRoutine(everyEndOfFrame("routine:end-of-frame"));

    bool measured = false;
    hooks.push_back(e.addHook(Phase::FrameBegin, [&](float) {
        if (!measured) addProbe(o, "new", true);  // its start comes right after the input phase
    }));
    // Both requests come from the same frame tick but land apart: the call with delay 0 runs after
    // the next-frame routines, while the destruction waits until the end-of-frame routines have
    // run.
    p.atFrame = [&](Probe& self) {
        if (measured) return;
        self.invoke("Mark", 0);
        e.scene().destroy(victim);
    };
    // Asked for in the late tick, the load is carried out only after the victim is destroyed, and
    // still before FrameEnd.
    p.atLate = [&](Probe&) {
        if (!measured) e.requestLoadScene(0);
    };
    trace().clear();
    e.frame(0.02);  // exactly one physics tick
    // Turns the actions off, so the next frame adds no probe and requests no call, destruction or
    // load.
    measured = true;
    EXPECT_EQ(trace(), (Strings{"H:FrameBegin",
                                "create:new",
                                "enable:new",
                                "start:new",
                                "H:PhysicsTickBegin",
                                "physics:p",
                                "physics:new",
                                "H:PhysicsStep",
                                "H:PhysicsTickEnd",
                                "frame:p",
                                "frame:new",
                                "routine:next-frame",
                                "call:p",
                                "H:Animation",
                                "H:Tweens",
                                "late:p",
                                "late:new",
                                "H:Camera",
                                "H:UiLayout",
                                "H:Render",
                                "routine:end-of-frame",
                                "disable:victim",
                                "destroy:victim",
                                "H:SceneUnloaded",
                                "loader:scenes/Next",
                                "H:SceneLoaded",
                                "H:FrameEnd"}));

    // A frame with no physics tick skips only the tick phases.
    trace().clear();
    e.frame(0.001);
    EXPECT_EQ(trace(), (Strings{"H:FrameBegin", "frame:p", "frame:new", "routine:next-frame", "H:Animation", "H:Tweens",
                                "late:p", "late:new", "H:Camera", "H:UiLayout", "H:Render", "routine:end-of-frame",
                                "H:FrameEnd"}));
}

TEST(FrameOrder, HooksGetTheFixedStepGameDeltaOrRealDeltaAsDocumented) {
    Engine e;
    std::vector<std::pair<Phase, float>> got;
    std::vector<HookHandle> hooks;
    for (Phase p : {Phase::FrameBegin, Phase::PhysicsStep, Phase::Animation, Phase::Tweens, Phase::Camera,
                    Phase::UiLayout, Phase::Render})
        hooks.push_back(e.addHook(p, [&got, p](float dt) { got.push_back({p, dt}); }));
    // With 0.04 s of real time at half scale, the game delta is 0.02 s. FrameBegin, UiLayout and
    // Render expect the real 0.04; Animation, Tweens and Camera expect 0.02. The fixed step is
    // 0.02 as well, so exactly one PhysicsStep fits.
    Time::setScale(0.5f);
    e.frame(0.04);
    std::vector<std::pair<Phase, float>> want = {
        {Phase::FrameBegin, 0.04f}, {Phase::PhysicsStep, 0.02f}, {Phase::Animation, 0.02f}, {Phase::Tweens, 0.02f},
        {Phase::Camera, 0.02f},     {Phase::UiLayout, 0.04f},    {Phase::Render, 0.04f}};
    // Also proves that the physics step ran once; a second one would make eight entries instead of
    // seven.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << i;
        EXPECT_FLOAT_EQ(got[i].second, want[i].second) << phaseName(want[i].first);
    }
}

TEST(FrameOrder, HooksMayRemoveThemselvesOrOthersAndAddHooksWhileRunning) {
    Engine e;
    Strings log;
    HookHandle self;
    std::string label = "one-shot";
    // The handle is captured by reference because it is assigned only after addHook() returns. The
    // label is captured by value, so reading it after reset() shows that the running callable was
    // not destroyed under itself.
    self = e.addHook(Phase::FrameEnd, [&self, &log, label](float) {
        self.reset();
        log.push_back(label);  // the hook's own state is still whole after removing itself
    });
    // Declared before `second` so that hook can capture it, but filled after it, which puts its
    // hook later in the phase.
    HookHandle later;
    HookHandle second = e.addHook(Phase::FrameEnd, [&](float) {
        log.push_back("second");
        later.reset();  // removes a hook after it in the same phase: it does not run
    });
    later = e.addHook(Phase::FrameEnd, [&](float) { log.push_back("removed-before-its-turn"); });
    std::vector<HookHandle> added;
    // A hook added during a phase runs in that same pass, so "added" already appears in the first
    // frame. The empty() check stops the second frame from adding another.
    HookHandle adder = e.addHook(Phase::FrameEnd, [&](float) {
        log.push_back("adder");
        if (added.empty()) added.push_back(e.addHook(Phase::FrameEnd, [&](float) { log.push_back("added"); }));
    });
    e.runFrames(2);
    EXPECT_EQ(log, (Strings{"one-shot", "second", "adder", "added", "second", "adder", "added"}));
    EXPECT_FALSE(self.active());
    EXPECT_TRUE(second.active());
}

// A system holds its hooks by handle: the hook runs exactly as long as the handle lives,
// moves with it, and a handle that outlives its engine is inert.
TEST(FrameOrder, AHookRunsExactlyAsLongAsItsHandle) {
    int runs = 0;
    HookHandle outlives;
    {
        Engine e;
        HookHandle h = e.addHook(Phase::FrameBegin, [&](float) { ++runs; });
        e.runFrames(1);
        // Moving transfers the registration without removing it: the count goes from 1 to 2, and
        // the source handle reads inactive.
        HookHandle moved = std::move(h);
        EXPECT_FALSE(h.active());
        EXPECT_TRUE(moved.active());
        e.runFrames(1);
        EXPECT_EQ(runs, 2);
        { HookHandle scoped = std::move(moved); }
        // The inner scope ended with the only handle to the hook, so this frame leaves the count
        // at 2.
        e.runFrames(1);
        EXPECT_EQ(runs, 2);
        // Assigning over a handle removes the hook it held.
        outlives = e.addHook(Phase::FrameBegin, [&](float) { runs += 10; });
        // The new hook is registered before the assignment drops the old one. Only the new one
        // runs: 2 + 100 gives 102, where a surviving first hook would make it 112.
        outlives = e.addHook(Phase::FrameBegin, [&](float) { runs += 100; });
        e.runFrames(1);
        EXPECT_EQ(runs, 102);
    }
    // The engine was destroyed at the end of the block while this handle still held a hook, so the
    // handle has to notice that by itself.
    EXPECT_FALSE(outlives.active());
    outlives.reset();  // the engine is gone: nothing to remove, nothing touched
}

}  // namespace
}  // namespace puff
