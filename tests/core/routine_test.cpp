// Timed routines: the synchronous first segment, every kind of wait, and how they end with
// the owner's deactivation or destruction (including from inside the routine itself).
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::note;
using test::Probe;
using test::trace;
using Strings = std::vector<std::string>;

std::string at(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount()); }

Routine waits(std::function<bool()> cond) {
    note(at("begin"));
    co_await nextFrame();
    note(at("next-frame"));
    co_await endOfFrame();
    note(at("end-of-frame"));
    co_await seconds(0.05f);
    note(at("seconds"));
    co_await until(cond);
    note(at("until"));
}

Routine ticking(std::string label) {
    for (;;) {
        note(at(label.c_str()));
        co_await nextFrame();
    }
}

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        obj = &e.scene().createObject("o");
        p = &addProbe(*obj, "p");
        e.runFrames(1, 0.02);  // frame 1
        trace().clear();
    }
    Engine e;
    SceneObject* obj = nullptr;
    Probe* p = nullptr;
};

TEST_F(Routines, EachWaitResumesAtItsPointOfTheFrame) {
    bool flag = false;
    p->startRoutine(waits([&] { return flag; }));
    EXPECT_EQ(trace(), Strings{"begin@1"});  // ran synchronously up to its first wait
    EXPECT_EQ(p->runningRoutines(), 1);
    e.runFrames(1, 0.02);  // 2: next frame, then end of that same frame
    EXPECT_EQ(trace(), (Strings{"begin@1", "next-frame@2", "end-of-frame@2"}));
    e.runFrames(2, 0.02);  // 0.04 s of the 0.05 s wait
    EXPECT_EQ(trace().size(), 3u);
    e.runFrames(1, 0.02);  // 5
    EXPECT_EQ(trace().back(), "seconds@5");
    e.runFrames(3, 0.02);
    EXPECT_EQ(trace().back(), "seconds@5");  // the condition is still false
    // Checked after the frame ticks: a condition set in a frame tick resumes that frame.
    p->atFrame = [&](Probe&) { flag = true; };
    e.runFrames(1, 0.02);  // 9
    EXPECT_EQ(trace().back(), "until@9");
    EXPECT_EQ(p->runningRoutines(), 0);
}

TEST_F(Routines, EndOfFrameAwaitedInsideTheEndOfFramePassWaitsForTheNextFrame) {
    struct Local {
        static Routine twice() {
            co_await endOfFrame();
            note(at("first"));
            co_await endOfFrame();
            note(at("second"));
        }
    };
    p->startRoutine(Local::twice());
    e.runFrames(2, 0.02);
    EXPECT_EQ(trace(), (Strings{"first@2", "second@3"}));
}

TEST_F(Routines, DisablingTheBehaviourKeepsThemDeactivatingOrDestroyingEndsThem) {
    p->startRoutine(ticking("a"));
    p->setEnabled(false);
    e.runFrames(1, 0.02);
    EXPECT_EQ(trace(), (Strings{"a@1", "disable:p", "a@2"}));
    // A disabled behaviour on an active object can still start one.
    p->startRoutine(ticking("b"));
    EXPECT_EQ(p->runningRoutines(), 2);
    p->setEnabled(true);

    trace().clear();
    obj->setActive(false);
    EXPECT_EQ(p->runningRoutines(), 0);
    obj->setActive(true);
    e.runFrames(2, 0.02);
    EXPECT_EQ(trace(), (Strings{"disable:p", "enable:p"}));  // not resumed by reactivation

    // Deactivating an ancestor ends them as well.
    SceneObject& parent = e.scene().createObject("parent");
    obj->transform().setParent(&parent.transform());
    p->startRoutine(ticking("c"));
    parent.setActive(false);
    EXPECT_EQ(p->runningRoutines(), 0);
    parent.setActive(true);

    // On an inactive object a routine never starts.
    obj->setActive(false);
    p->startRoutine(ticking("never"));
    EXPECT_TRUE(test::traceWith("never").empty());
    EXPECT_EQ(p->runningRoutines(), 0);
    obj->setActive(true);

    // Destruction ends them at the request, before the end of the frame.
    trace().clear();
    struct Local {
        static Routine endOfFrames() {
            for (;;) {
                co_await endOfFrame();
                note(at("eof"));
            }
        }
    };
    p->startRoutine(ticking("d"));
    p->startRoutine(Local::endOfFrames());
    p->atFrame = [](Probe& self) { self.scene()->destroy(self.object()); };
    e.runFrames(2, 0.02);
    EXPECT_EQ(trace(), (Strings{"d@4", "disable:p", "destroy:p"}));
}

Routine deactivateOwnerAt(SceneObject* o, int segment, std::string label) {
    for (int i = 0;; ++i) {
        if (i == segment) {
            o->setActive(false);
            note(label + ":still running");  // the routine finishes its segment safely
        }
        co_await nextFrame();
        note(label + ":resumed");
    }
}

Routine stopSelf(Behaviour* b) {
    b->stopAllRoutines();
    note("stopped itself");
    co_await nextFrame();
    note("stop-self:resumed");
}

Routine destroyOwnerObject(Behaviour* b) {
    co_await nextFrame();
    b->scene()->destroy(b->object());
    note("asked for destruction");
    co_await nextFrame();
    note("destroy:resumed");
}

TEST_F(Routines, ARoutineMayEndItselfByDeactivatingStoppingOrDestroyingItsOwner) {
    // In its first, synchronous segment.
    p->startRoutine(deactivateOwnerAt(obj, 0, "first"));
    EXPECT_EQ(p->runningRoutines(), 0);
    obj->setActive(true);
    // In a later segment, resumed by the scene.
    p->startRoutine(deactivateOwnerAt(obj, 1, "later"));
    e.runFrames(3, 0.02);
    obj->setActive(true);
    p->startRoutine(stopSelf(p));
    e.runFrames(2, 0.02);
    p->startRoutine(destroyOwnerObject(p));
    e.runFrames(3, 0.02);
    EXPECT_EQ(trace(), (Strings{"disable:p", "first:still running", "enable:p", "later:resumed", "disable:p",
                                "later:still running", "enable:p", "stopped itself", "asked for destruction",
                                "disable:p", "destroy:p"}));
}

Routine spawnChildRoutines(Behaviour* b, int depth) {
    note("depth " + std::to_string(depth));
    if (depth < 3) b->startRoutine(spawnChildRoutines(b, depth + 1));
    co_await nextFrame();
    note("resumed " + std::to_string(depth));
}

Routine throwing() {
    co_await nextFrame();
    throw std::runtime_error("broken routine");
}

TEST_F(Routines, RoutinesStartedFromRoutinesRunAndAnErrorEndsOnlyTheFailingOne) {
    p->startRoutine(spawnChildRoutines(p, 1));
    EXPECT_EQ(trace(), (Strings{"depth 1", "depth 2", "depth 3"}));
    EXPECT_EQ(p->runningRoutines(), 3);
    log::Capture cap;
    p->startRoutine(throwing());
    e.runFrames(2, 0.02);
    EXPECT_EQ(trace(), (Strings{"depth 1", "depth 2", "depth 3", "resumed 1", "resumed 2", "resumed 3"}));
    EXPECT_TRUE(cap.contains("broken routine", log::Level::Error));
    EXPECT_EQ(p->runningRoutines(), 0);
}

TEST_F(Routines, ManyRoutinesStartingAndEndingEveryFrameAllRun) {
    struct Local {
        static Routine oneFrame(int* done) {
            co_await nextFrame();
            ++*done;
        }
    };
    int done = 0;
    p->atFrame = [&](Probe& self) {
        for (int i = 0; i < 50; ++i) self.startRoutine(Local::oneFrame(&done));
    };
    e.runFrames(20, 0.02);
    EXPECT_EQ(done, 50 * 19);
    EXPECT_EQ(p->runningRoutines(), 50);
}

}  // namespace
}  // namespace puff
