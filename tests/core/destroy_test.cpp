// Deferred destruction: what a destroyed object still is until the end of the frame, its
// children, delays in game seconds, destruction requested from inside hooks, and what it
// cancels.
#include <gtest/gtest.h>

#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::note;
using test::Probe;
using test::trace;
using test::traceWith;
using Strings = std::vector<std::string>;

class Destruction : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        baseline = liveObjectCount();
    }
    std::size_t baseline = 0;
};

TEST_F(Destruction, HandlesReadEmptyAfterTheEndOfTheFrameAndChildrenDieWithTheirParent) {
    {
        Engine e;
        Scene& s = e.scene();
        SceneObject& parent = s.createObject("parent");
        SceneObject& child = s.createObject("child", &parent.transform());
        SceneObject& grandchild = s.createObject("grandchild", &child.transform());
        SceneObject& bystander = s.createObject("bystander");
        Probe& pp = addProbe(parent, "parent", true);
        addProbe(child, "child", true);
        addProbe(grandchild, "grandchild");
        addProbe(bystander, "bystander");
        Ref<SceneObject> parentRef = &parent, childRef = &child, grandchildRef = &grandchild;
        Ref<Probe> probeRef = &pp;
        e.runFrames(1);
        trace().clear();

        bool aliveUntilTheEnd = false;
        pp.atFrame = [&](Probe& self) {
            s.destroy(parent);
            // Still there for the rest of the frame, but marked, out of queries and ticks.
            aliveUntilTheEnd = parentRef && childRef && self.object().destroying() && child.destroying();
            EXPECT_EQ(s.roots(), std::vector<SceneObject*>{&bystander});
            EXPECT_EQ(s.findAll<Probe>().size(), 1u);
            EXPECT_FALSE(self.isActiveAndEnabled());
        };
        HookHandle render = e.addHook(Phase::Render, [&](float) { EXPECT_TRUE(parentRef); });
        e.runFrames(1, 0.001);
        EXPECT_TRUE(aliveUntilTheEnd);
        EXPECT_FALSE(parentRef);
        EXPECT_FALSE(childRef);
        EXPECT_FALSE(grandchildRef);
        EXPECT_FALSE(probeRef);
        // The child's frame tick in the same pass, and every late tick, were skipped.
        EXPECT_EQ(trace(), (Strings{"frame:parent", "disable:parent", "disable:child", "disable:grandchild",
                                    "destroy:parent", "destroy:child", "destroy:grandchild"}));
        EXPECT_EQ(s.roots(), std::vector<SceneObject*>{&bystander});
        EXPECT_EQ(s.objects().size(), 1u);
    }
    EXPECT_EQ(liveObjectCount(), baseline);  // nothing leaked, the scene's end included
}

TEST_F(Destruction, DestroyingAChildDetachesItAndLeavesTheParent) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& parent = s.createObject("parent");
    SceneObject& a = s.createObject("a", &parent.transform());
    SceneObject& b = s.createObject("b", &parent.transform());
    s.destroy(a);
    e.runFrames(1);
    ASSERT_EQ(parent.transform().childCount(), 1u);
    EXPECT_EQ(&parent.transform().child(0)->object(), &b);
    // Child and parent asked in one frame, in either order.
    s.destroy(b);
    s.destroy(parent);
    e.runFrames(1);
    EXPECT_TRUE(s.roots().empty());
}

TEST_F(Destruction, ADelayCountsGameSeconds) {
    struct Case {
        float scale;
        int goneAtFrame;  // frames of 1/60 s; -1: still there after 400
    };
    for (const Case c : {Case{1.0f, 60}, Case{0.2f, 300}, Case{0.0f, -1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        Engine e;
        SceneObject& o = e.scene().createObject("o");
        Ref<SceneObject> ref = &o;
        Time::setScale(c.scale);
        e.scene().destroy(o, 1.0f);
        e.scene().destroy(o, 3.0f);  // a later second request changes nothing
        EXPECT_FALSE(o.destroying());
        int gone = -1;
        for (int f = 1; f <= 400 && gone < 0; ++f) {
            e.frame(1.0 / 60.0);
            if (!ref) gone = f;
        }
        EXPECT_EQ(gone, c.goneAtFrame);
    }
}

TEST_F(Destruction, RequestsFromInsideHooksAndRepeatedRequestsAreSafe) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& a = s.createObject("a");
    SceneObject& b = s.createObject("b");
    SceneObject& c = s.createObject("c");
    SceneObject& d = s.createObject("d");
    Probe& pa = addProbe(a, "a");
    Probe& pb = addProbe(b, "b");
    addProbe(c, "c");
    Probe& pd = addProbe(d, "d");
    // a's destruction step destroys b and c (c twice, and once more with a delay).
    pa.atDestroy = [&](Probe&) {
        s.destroy(b);
        s.destroy(c);
        s.destroy(c);
        s.destroy(c, 0.5f);
        s.destroy(a);  // itself, again
    };
    // b's destruction step looks the scene up while others are half gone.
    std::size_t probesSeen = 99;
    pb.atDestroy = [&](Probe&) { probesSeen = s.findAll<Probe>().size(); };
    // d destroys itself in its start step: it never ticks.
    pd.traceTicks = true;
    pd.atStart = [](Probe& self) { self.scene()->destroy(self.object()); };
    s.destroy(a);
    s.destroy(a);
    e.runFrames(3);
    EXPECT_EQ(traceWith("destroy:"), (Strings{"destroy:a", "destroy:d", "destroy:b", "destroy:c"}));
    EXPECT_EQ(traceWith("frame:d"), Strings{});
    EXPECT_EQ(probesSeen, 0u);
    EXPECT_TRUE(s.roots().empty());

    // Destroyed from a physics tick: its frame tick in the same frame is skipped.
    SceneObject& t = s.createObject("ticker");
    Probe& pt = addProbe(t, "ticker", true);
    e.runFrames(1, 0.001);
    trace().clear();
    pt.atPhysics = [](Probe& self) { self.scene()->destroy(self.object()); };
    e.runFrames(1, 0.04);
    EXPECT_EQ(trace(), (Strings{"physics:ticker", "disable:ticker", "destroy:ticker"}));
}

Routine forever(std::string label) {
    for (;;) {
        co_await nextFrame();
        note(label);
    }
}

TEST_F(Destruction, DestroyingCancelsDelayedCallsAndRoutinesOfTheWholeTree) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& parent = s.createObject("parent");
    SceneObject& child = s.createObject("child", &parent.transform());
    Probe& pp = addProbe(parent, "parent");
    Probe& pc = addProbe(child, "child");
    e.runFrames(1);
    pp.invoke("Mark", 0.5f);
    pc.invoke("Mark", 0.5f);
    pc.invoke("Mark", 0);
    pc.startRoutine(forever("child-routine"));
    s.destroy(parent);
    EXPECT_EQ(pc.runningRoutines(), 1);  // ended at the next pass, which sees the request
    e.runFrames(60);
    EXPECT_TRUE(traceWith("call:").empty());
    EXPECT_TRUE(traceWith("child-routine").empty());

    // A delayed destruction leaves them running until it falls due.
    SceneObject& later = s.createObject("later");
    Probe& pl = addProbe(later, "later");
    pl.startRoutine(forever("later-routine"));
    pl.invoke("Mark", 0.1f);
    pl.invoke("Mark", 2.0f);
    s.destroy(later, 0.5f);
    e.runFrames(60);
    EXPECT_EQ(traceWith("call:"), Strings{"call:later"});
    EXPECT_EQ(traceWith("later-routine").size(), 30u);
}

TEST_F(Destruction, DestroyingOneComponentLeavesTheRest) {
    Engine e;
    SceneObject& o = e.scene().createObject("o");
    Probe& keep = addProbe(o, "keep");
    Probe& drop = addProbe(o, "drop");
    Ref<Probe> dropRef = &drop;
    drop.invoke("Mark", 0.05f);
    drop.startRoutine(forever("drop-routine"));
    e.runFrames(1);
    e.scene().destroy(drop);
    e.runFrames(10);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.get<Probe>(), &keep);
    EXPECT_EQ(traceWith("destroy:"), Strings{"destroy:drop"});
    // A component (unlike an object) goes at the end of the frame that asked: its routine ran in
    // frame 1, before the request, and in frame 2, which flushed it.
    EXPECT_EQ(traceWith("drop-routine").size(), 2u);
    EXPECT_TRUE(traceWith("call:").empty());
    EXPECT_EQ(keep.frames, 11);
}

}  // namespace
}  // namespace puff
