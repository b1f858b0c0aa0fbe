// Creation, enable and start order: load batches, instantiation, run-time additions and
// objects that start inactive.
#include <gtest/gtest.h>

#include "platform/core/template.h"
#include "platform/core/value_type.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Batch;
using test::note;
using test::Probe;
using test::Slotted;
using test::trace;
using test::traceWith;
using Strings = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        Slotted::Instance = nullptr;
    }
};

TEST_F(Lifecycle, BatchRunsEveryCreationBeforeAnyEnableAndStartsBeforeTheFirstTick) {
    Engine e;
    Batch b;
    SceneObject& a = b.object("a");
    SceneObject& child = b.object("child", &a);
    SceneObject& c = b.object("c");
    SceneObject& sleeper = b.object("sleeper");
    sleeper.setActive(false);
    addProbe(a, "a", true);
    addProbe(child, "child", true);
    addProbe(c, "c", true).setEnabled(false);
    addProbe(sleeper, "sleeper");
    sleeper.add<Slotted>();
    // A creation step sees every object of the batch, none of them enabled yet.
    bool cEnabledAtCreate = true;
    child.get<Probe>()->atCreate = [&](Probe&) { cEnabledAtCreate = c.get<Probe>()->isActiveAndEnabled(); };

    b.activate(e.scene());
    EXPECT_EQ(trace(), (Strings{"create:a", "create:child", "create:c", "enable:a", "enable:child"}));
    EXPECT_FALSE(cEnabledAtCreate);  // disabled, so it never counts as enabled; created all the same
    EXPECT_TRUE(c.get<Probe>()->created());
    EXPECT_FALSE(a.get<Probe>()->started());
    // The inactive object ran nothing, so its Instance slot is still empty.
    EXPECT_FALSE(Slotted::Instance);
    EXPECT_FALSE(sleeper.get<Probe>()->created());

    trace().clear();
    e.runFrames(1, 0.02);
    EXPECT_EQ(trace(), (Strings{"start:a", "start:child", "physics:a", "physics:child", "frame:a", "frame:child",
                                "late:a", "late:child"}));

    // First activation: creation, enable, and start before the next tick.
    trace().clear();
    sleeper.setActive(true);
    EXPECT_EQ(trace(), (Strings{"create:sleeper", "enable:sleeper"}));
    ASSERT_TRUE(Slotted::Instance);
    EXPECT_EQ(&Slotted::Instance->object(), &sleeper);
    e.runFrames(1, 0.02);
    EXPECT_EQ(traceWith("start:"), Strings{"start:sleeper"});
    EXPECT_EQ(sleeper.get<Probe>()->physicsTicks, 1);

    // The disabled one starts when first enabled, and only then ticks.
    trace().clear();
    c.get<Probe>()->setEnabled(true);
    EXPECT_EQ(trace(), Strings{"enable:c"});
    e.runFrames(1, 0.02);
    EXPECT_EQ(trace(), (Strings{"enable:c", "start:c", "physics:a", "physics:child", "physics:c", "frame:a",
                                "frame:child", "frame:c", "late:a", "late:child", "late:c"}));
}

TEST_F(Lifecycle, InactiveAncestorsHoldCreationUntilTheWholePathIsActive) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& parent = s.createObject("parent");
    parent.setActive(false);
    SceneObject& child = s.createObject("child", &parent.transform());
    addProbe(child, "child");
    SceneObject& grandchild = s.createObject("grandchild", &child.transform());
    grandchild.setActive(false);
    addProbe(grandchild, "grandchild");
    EXPECT_TRUE(trace().empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    EXPECT_EQ(trace(), (Strings{"create:child", "enable:child"}));
    grandchild.setActive(true);
    EXPECT_EQ(trace(), (Strings{"create:child", "enable:child", "create:grandchild", "enable:grandchild"}));
    e.runFrames(1);

    // Deactivating and reactivating toggles enable only: one creation and one start ever.
    trace().clear();
    parent.setActive(false);
    EXPECT_EQ(trace(), (Strings{"disable:child", "disable:grandchild"}));
    EXPECT_FALSE(grandchild.activeInHierarchy());
    parent.setActive(true);
    e.runFrames(2);
    EXPECT_EQ(trace(), (Strings{"disable:child", "disable:grandchild", "enable:child", "enable:grandchild"}));

    // Re-parenting under an inactive parent deactivates, and back activates.
    trace().clear();
    SceneObject& off = s.createObject("off");
    off.setActive(false);
    child.transform().setParent(&off.transform());
    EXPECT_EQ(trace(), (Strings{"disable:child", "disable:grandchild"}));
    child.transform().setParent(nullptr);
    EXPECT_EQ(trace(), (Strings{"disable:child", "disable:grandchild", "enable:child", "enable:grandchild"}));
}

TEST_F(Lifecycle, InstantiateRunsCreationAndEnableBeforeItReturnsAndStartBeforeTheFirstTick) {
    Engine e;
    Template t("templates/Pair");
    SceneObject& root = t.makeObject("root", nullptr);
    SceneObject& kid = t.makeObject("kid", &root);
    addProbe(root, "copy", true);
    addProbe(kid, "kid", true);
    SceneObject& hidden = t.makeObject("hidden", &root);
    hidden.setActive(false);
    hidden.add<Slotted>();
    EXPECT_TRUE(trace().empty());  // prototypes never run steps

    SceneObject& spawner = e.scene().createObject("spawner");
    Probe& sp = addProbe(spawner, "spawner");
    e.runFrames(1);
    Strings seenAtReturn;
    Ref<SceneObject> copy;
    sp.atFrame = [&](Probe&) {
        if (copy) return;
        trace().clear();
        copy = &e.scene().instantiate(t);
        seenAtReturn = trace();
    };
    e.runFrames(1, 0.02);
    EXPECT_EQ(seenAtReturn, (Strings{"create:copy", "create:kid", "enable:copy", "enable:kid"}));
    // Made during the frame ticks: not ticked in that pass, started before the late ticks.
    EXPECT_EQ(trace(), (Strings{"create:copy", "create:kid", "enable:copy", "enable:kid", "start:copy", "start:kid",
                                "late:copy", "late:kid"}));
    EXPECT_FALSE(Slotted::Instance);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().childCount(), 2u);
    e.scene().destroy(*copy);
    e.runFrames(1);

    // Made inside the first of two physics ticks: started before the second.
    trace().clear();
    bool spawned = false;
    sp.atFrame = nullptr;
    sp.atPhysics = [&](Probe&) {
        if (spawned) return;
        spawned = true;
        e.scene().instantiate(t);
    };
    e.runFrames(1, 0.04);  // two physics ticks
    EXPECT_EQ(trace(), (Strings{"create:copy", "create:kid", "enable:copy", "enable:kid", "start:copy", "start:kid",
                                "physics:copy", "physics:kid", "frame:copy", "frame:kid", "late:copy", "late:kid"}));
}

TEST_F(Lifecycle, RunTimeAddCreatesAndEnablesAtOnceAndStartsBeforeItsNextTick) {
    Engine e;
    SceneObject& o = e.scene().createObject("o");
    Probe& host = addProbe(o, "host");
    e.runFrames(1);
    trace().clear();

    Probe* added = nullptr;
    Strings atReturn;
    host.atPhysics = [&](Probe&) {
        if (added) return;
        added = &addProbe(o, "added", true);
        atReturn = trace();
    };
    e.runFrames(1, 0.04);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(atReturn, (Strings{"create:added", "enable:added"}));
    EXPECT_EQ(trace(),
              (Strings{"create:added", "enable:added", "start:added", "physics:added", "frame:added", "late:added"}));

    // Added to an inactive object: nothing until it is activated.
    trace().clear();
    SceneObject& off = e.scene().createObject("off");
    off.setActive(false);
    addProbe(off, "late-comer");
    EXPECT_TRUE(trace().empty());
    off.setActive(true);
    EXPECT_EQ(trace(), (Strings{"create:late-comer", "enable:late-comer"}));

    // Added to an object already being destroyed: no step at all, and gone with it.
    trace().clear();
    SceneObject& doomed = e.scene().createObject("doomed");
    e.scene().destroy(doomed);
    addProbe(doomed, "too-late");
    e.runFrames(1);
    EXPECT_TRUE(traceWith("create:too-late").empty());
    EXPECT_TRUE(traceWith("destroy:too-late").empty());
    EXPECT_EQ(e.scene().roots().size(), 2u);  // o and off; doomed is gone
}

TEST_F(Lifecycle, EveryPathOutOfTheSceneDisablesBeforeItDestroys) {
    {
        Engine e;
        Scene& s = e.scene();
        SceneObject& a = s.createObject("a");
        addProbe(a, "a");
        SceneObject& kid = s.createObject("kid", &a.transform());
        addProbe(kid, "kid");
        SceneObject& keeper = s.createObject("keeper");
        addProbe(keeper, "keeper");
        keeper.surviveReload();
        SceneObject& off = s.createObject("off");
        off.setActive(false);
        addProbe(off, "never-created");
        Probe& dropped = addProbe(a, "dropped");
        // One of two components disabled first: it is not disabled again on the way out.
        addProbe(keeper, "disabled").setEnabled(false);
        e.runFrames(1);
        trace().clear();

        // A removed component: its own disable and destruction steps, at the end of the frame.
        s.destroy(dropped);
        EXPECT_TRUE(trace().empty());
        e.runFrames(1);
        EXPECT_EQ(trace(), (Strings{"disable:dropped", "destroy:dropped"}));
        trace().clear();
    }
    // The scene's end (survivors included): every disable step before any destruction step,
    // each component's destruction step exactly once, nothing for what was never created.
    EXPECT_EQ(trace(), (Strings{"disable:a", "disable:kid", "disable:keeper", "destroy:a", "destroy:kid",
                                "destroy:keeper", "destroy:disabled"}));
}

// Destroys its own object in its creation step, as a duplicate of a surviving loader does.
class SelfDestroyer : public Behaviour {
    PUFF_TYPE(SelfDestroyer)
public:
    static void describe(Schema<SelfDestroyer>&) {}

protected:
    void onCreate() override {
        note("create:self-destroyer");
        scene()->destroy(object());
    }
    void onEnable() override { note("enable:self-destroyer"); }
    void onStart() override { note("start:self-destroyer"); }
    void onDestroy() override { note("destroy:self-destroyer"); }
};
PUFF_DEFINE(SelfDestroyer, Behaviour)

TEST_F(Lifecycle, AComponentThatDestroysItsObjectInItsCreationStepIsNeverEnabledNorStarted) {
    Engine e;
    Batch b;
    b.object("in-a-batch").add<SelfDestroyer>();
    b.activate(e.scene());
    SceneObject& live = e.scene().createObject("added-at-run-time");
    live.add<SelfDestroyer>();
    EXPECT_EQ(trace(), (Strings{"create:self-destroyer", "create:self-destroyer"}));
    e.runFrames(1);
    EXPECT_EQ(trace(), (Strings{"create:self-destroyer", "create:self-destroyer", "destroy:self-destroyer",
                                "destroy:self-destroyer"}));
    EXPECT_TRUE(e.scene().roots().empty());
}

// Overrides the frame tick only: the physics and late passes learn it is idle and leave it out.
class FrameOnly : public Behaviour {
    PUFF_TYPE(FrameOnly)
public:
    static void describe(Schema<FrameOnly>&) {}
    std::string tag;

protected:
    void onFrame() override { note("frame:" + tag); }
};
PUFF_DEFINE(FrameOnly, Behaviour)

// The passes walk only the behaviours not found idle for their tick: whatever joins, leaves,
// turns idle or is switched off between and inside the passes, every pass ticks what the whole
// list in creation order would.
TEST_F(Lifecycle, TickPassesKeepCreationOrderAsBehavioursComeGoAndTurnOutIdle) {
    Engine e;
    Scene& s = e.scene();
    auto frameOnly = [&](const std::string& tag) -> FrameOnly& {
        auto& f = s.createObject(tag).add<FrameOnly>();
        f.tag = tag;
        return f;
    };
    addProbe(s.createObject("a"), "a", true);
    frameOnly("f1");
    Probe& b = addProbe(s.createObject("b"), "b", true);
    frameOnly("f2");
    Probe& c = addProbe(s.createObject("c"), "c", true);
    // b adds one in its physics tick (ticked from the next pass on) and, on the second frame,
    // destroys c; a turns itself off on the third and on again on the fourth.
    int frame = 0;
    b.atPhysics = [&](Probe&) {
        if (frame == 1) addProbe(s.createObject("d"), "d", true);
        if (frame == 2) s.destroy(c.object());
    };
    Probe& a = *s.roots()[0]->get<Probe>();
    std::vector<Strings> want = {
        {"physics:a", "physics:b", "physics:c", "frame:a", "frame:f1", "frame:b", "frame:f2", "frame:c", "late:a",
         "late:b", "late:c"},
        // d joins in b's physics tick: started before the frame ticks, it ticks from those on.
        {"physics:a", "physics:b", "physics:c", "frame:a", "frame:f1", "frame:b", "frame:f2", "frame:c", "frame:d",
         "late:a", "late:b", "late:c", "late:d"},
        // c is out of the ticks from b's request on, before its own turn.
        {"physics:a", "physics:b", "physics:d", "frame:a", "frame:f1", "frame:b", "frame:f2", "frame:d", "late:a",
         "late:b", "late:d"},
        {"physics:b", "physics:d", "frame:f1", "frame:b", "frame:f2", "frame:d", "late:b", "late:d"},
        {"physics:a", "physics:b", "physics:d", "frame:a", "frame:f1", "frame:b", "frame:f2", "frame:d", "late:a",
         "late:b", "late:d"},
    };
    for (frame = 0; frame < static_cast<int>(want.size()); ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 3) a.setEnabled(false);
        if (frame == 4) a.setEnabled(true);
        trace().clear();
        e.runFrames(1, 0.02);
        Strings ticks;
        for (auto& t : trace())
            if (t.rfind("physics:", 0) == 0 || t.rfind("frame:", 0) == 0 || t.rfind("late:", 0) == 0)
                ticks.push_back(t);
        EXPECT_EQ(ticks, want[frame]);
    }
}

}  // namespace
}  // namespace puff
