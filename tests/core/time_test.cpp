// Game time, the time scale and the frame cap, seen by physics ticks, delayed calls by
// operation name and routines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/quit.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Probe;
using test::trace;
using Strings = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

Routine afterSeconds(float s, int* doneAtFrame) {
    co_await seconds(s);
    *doneAtFrame = static_cast<int>(Time::frameCount());
}
Routine afterRealSeconds(float s, int* doneAtFrame) {
    co_await realSeconds(s);
    *doneAtFrame = static_cast<int>(Time::frameCount());
}
Routine countFrames(int* n) {
    for (;;) {
        co_await nextFrame();
        ++*n;
    }
}
Routine countEndsOfFrame(int* n) {
    for (;;) {
        co_await endOfFrame();
        ++*n;
    }
}

struct ScaleCase {
    float scale;
    int frames;  // of 1/60 s real time
    int physicsTicks;
};

TEST(TimeScale, PhysicsTicksAreFiftyPerGameSecondAndFramesKeepRunning) {
    const ScaleCase cases[] = {{1.0f, 60, 50},  {1.0f, 600, 500}, {0.2f, 60, 10},
                               {0.2f, 300, 50}, {0.0f, 120, 0},   {0.5f, 120, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.frames << " frames");
        Engine e;
        int steps = 0;
        HookHandle step = e.addHook(Phase::PhysicsStep, [&](float dt) {
            ++steps;
            EXPECT_FLOAT_EQ(dt, 0.02f);
            EXPECT_TRUE(Time::inPhysicsTick());
            EXPECT_FLOAT_EQ(Time::delta(), 0.02f);
        });
        SceneObject& o = e.scene().createObject("o");
        Probe& p = addProbe(o, "p");
        int nextFrames = 0, endsOfFrame = 0;
        p.startRoutine(countFrames(&nextFrames));
        p.startRoutine(countEndsOfFrame(&endsOfFrame));
        Time::setScale(c.scale);
        e.runFrames(c.frames, kFrame);
        EXPECT_EQ(steps, c.physicsTicks);
        EXPECT_EQ(p.physicsTicks, c.physicsTicks);
        EXPECT_EQ(p.frames, c.frames);
        EXPECT_EQ(p.lateFrames, c.frames);
        EXPECT_EQ(nextFrames, c.frames);
        EXPECT_EQ(endsOfFrame, c.frames);
        EXPECT_NEAR(Time::time(), c.scale * c.frames * kFrame, 1e-5);
        EXPECT_NEAR(Time::realtime(), c.frames * kFrame, 1e-9);
        EXPECT_FLOAT_EQ(Time::delta(), static_cast<float>(c.scale * kFrame));
        EXPECT_FLOAT_EQ(Time::unscaledDelta(), static_cast<float>(kFrame));
    }
}

TEST(TimeScale, DelayedCallsAndSecondsWaitsRunOnGameTimeAndRealWaitsOnRealTime) {
    struct Case {
        float scale;
        int dueFrame;  // -1: never within the run
    };
    for (const Case c : {Case{1.0f, 60}, Case{0.2f, 300}, Case{0.0f, -1}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        Engine e;
        SceneObject& o = e.scene().createObject("o");
        Probe& p = addProbe(o, "p");
        Time::setScale(c.scale);
        p.invoke("Mark", 1.0f);
        int waited = -1, waitedReal = -1, called = -1;
        p.startRoutine(afterSeconds(1.0f, &waited));
        p.startRoutine(afterRealSeconds(1.0f, &waitedReal));
        for (int f = 1; f <= 400; ++f) {
            e.frame(kFrame);
            if (called < 0 && p.calls > 0) called = f;
        }
        EXPECT_EQ(called, c.dueFrame);
        EXPECT_EQ(waited, c.dueFrame);
        EXPECT_EQ(waitedReal, 60);
        if (c.scale == 0.0f) {
            // Held, not lost: they run once time flows again.
            EXPECT_TRUE(p.isInvoking("Mark"));
            Time::setScale(1.0f);
            e.runFrames(60, kFrame);
            EXPECT_EQ(p.calls, 1);
            EXPECT_GT(waited, 0);
        }
    }
}

TEST(TimeScale, ALongFrameIsCappedAtAThirdOfASecond) {
    Engine e;
    int steps = 0;
    float animationDelta = -1;
    HookHandle step = e.addHook(Phase::PhysicsStep, [&](float) { ++steps; });
    HookHandle animation = e.addHook(Phase::Animation, [&](float dt) { animationDelta = dt; });
    e.frame(2.0);
    EXPECT_FLOAT_EQ(Time::delta(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDelta(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(animationDelta, 1.0f / 3.0f);
    EXPECT_EQ(steps, 16);  // 0.333 s of 0.02 s steps; the remainder carries over
    EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::realtime(), 2.0, 1e-9);  // real time is not capped
}

TEST(TimeScale, TheCapAppliesBeforeTheScale) {
    Engine e;
    int steps = 0;
    HookHandle step = e.addHook(Phase::PhysicsStep, [&](float) { ++steps; });
    Time::setScale(0.2f);
    e.frame(5.0);
    EXPECT_NEAR(Time::delta(), 0.2f / 3.0f, 1e-6);
    EXPECT_EQ(steps, 3);
}

TEST(TimeScale, NonsenseScalesAndFrameLengthsAreRefused) {
    Engine e;
    log::Capture cap;
    Time::setScale(-2);
    EXPECT_EQ(Time::scale(), 0.0f);
    Time::setScale(0.5f);
    Time::setScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::scale(), 0.5f);
    Time::setScale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Time::scale(), 0.5f);
    e.frame(std::numeric_limits<double>::quiet_NaN());
    e.frame(-1);
    e.frame(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(Time::time()));
    EXPECT_TRUE(std::isfinite(Time::realtime()));
    e.runFrames(60, kFrame);
    EXPECT_NEAR(Time::time(), 0.5, 1e-5);
}

// ---------------------------------------------------------------- delayed calls

class DelayedCalls : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        obj = &e.scene().createObject("o");
        p = &addProbe(*obj, "p");
        e.runFrames(1, kFrame);
    }
    // Runs frames of 0.1 s (no cap, an exact number of physics ticks).
    void run(int n) { e.runFrames(n, 0.1); }
    Engine e;
    SceneObject* obj = nullptr;
    Probe* p = nullptr;
};

TEST_F(DelayedCalls, PendingCallsOfOneNameAreIndependentAndCancelTogether) {
    p->invoke("Mark", 0.25f);
    p->invoke("Mark", 0.25f);
    p->invoke("Mark", 0.45f);
    p->invoke("MarkWith", 0.05f, Arg("x"));
    EXPECT_TRUE(p->isInvoking("Mark"));
    run(1);
    EXPECT_EQ(p->args, Strings{"x"});
    EXPECT_EQ(p->calls, 1);
    run(2);
    EXPECT_EQ(p->calls, 3);
    EXPECT_TRUE(p->isInvoking("Mark"));
    run(2);
    EXPECT_EQ(p->calls, 4);
    EXPECT_FALSE(p->isInvoking("Mark"));

    p->invoke("Mark", 0.1f);
    p->invoke("Mark", 0.3f);
    p->invoke("AddCalls", 0.1f, Arg(10));
    p->cancelInvoke("Mark");
    EXPECT_FALSE(p->isInvoking("Mark"));
    EXPECT_TRUE(p->isInvoking("AddCalls"));
    run(5);
    EXPECT_EQ(p->calls, 14);
    p->invoke("Mark", 0.1f);
    p->invoke("AddCalls", 0.1f, Arg(10));
    p->cancelAllInvokes();
    run(5);
    EXPECT_EQ(p->calls, 14);
}

TEST_F(DelayedCalls, ADelayOfZeroRunsAtTheNextProcessingPointNeverSynchronously) {
    p->invoke("Mark", 0);
    p->invoke("Mark", -5);  // negative delays count as zero
    EXPECT_EQ(p->calls, 0);
    run(1);
    EXPECT_EQ(p->calls, 2);

    // Called again from inside its own call: once per frame, not in a loop within one pass.
    p->invoke("Repeat", 0);
    run(3);
    EXPECT_EQ(p->calls, 5);
    p->cancelInvoke("Repeat");

    // From a frame tick: later in the same frame.
    p->atFrame = [](Probe& self) {
        int before = self.calls;
        self.invoke("Mark", 0);
        EXPECT_EQ(self.calls, before);
    };
    run(2);
    EXPECT_EQ(p->calls, 7);

    // At time scale 0, a zero delay still runs (it is due now).
    p->atFrame = nullptr;
    Time::setScale(0);
    p->invoke("Mark", 0);
    run(1);
    EXPECT_EQ(p->calls, 8);
}

TEST_F(DelayedCalls, CallsRunInDueOrderAndACallCancelledByAnEarlierOneInTheSamePassDoesNotRun) {
    p->invoke("MarkWith", 0.2f, Arg("second"));
    p->invoke("MarkWith", 0.1f, Arg("first"));
    p->invoke("CancelMarks", 0.15f);
    p->invoke("Mark", 0.15f);  // due in the same pass, after the cancel
    run(3);                    // every call is due in the first frame's pass or the next
    EXPECT_EQ(test::traceWith("call:"), (Strings{"call:p:first", "call:p:second"}));
    EXPECT_EQ(p->calls, 2);
}

TEST_F(DelayedCalls, DestroyingTheBehaviourCancelsThemDeactivatingOrDisablingDoesNot) {
    p->invoke("Mark", 0.2f);
    obj->setActive(false);
    run(3);
    EXPECT_EQ(p->calls, 1);
    obj->setActive(true);
    p->setEnabled(false);
    p->invoke("Mark", 0.2f);
    run(3);
    EXPECT_EQ(p->calls, 2);
    p->setEnabled(true);

    // Destroying the component: its pending calls never run.
    SceneObject& other = e.scene().createObject("other");
    Probe& q = addProbe(other, "q");
    Ref<Probe> qRef = &q;
    q.invoke("Mark", 0.2f);
    e.scene().destroy(q);
    run(5);
    EXPECT_FALSE(qRef);

    // Destroying the object in the frame the call falls due, before the call runs.
    Probe& r = addProbe(other, "r");
    r.invoke("Mark", 0.05f);
    r.atFrame = [](Probe& self) { self.scene()->destroy(self.object()); };
    run(2);
    EXPECT_TRUE(test::traceWith("call:r").empty());
    EXPECT_TRUE(test::traceWith("call:q").empty());
}

TEST_F(DelayedCalls, AnUnknownOperationIsLoggedAndSkipped) {
    log::Capture cap;
    p->invoke("NoSuchOperation", 0);
    EXPECT_TRUE(cap.contains("NoSuchOperation", log::Level::Error));
    EXPECT_FALSE(p->isInvoking("NoSuchOperation"));
    run(1);
    EXPECT_EQ(p->calls, 0);
}

}  // namespace
}  // namespace puff

namespace puff {
namespace {

TEST(QuitRequest, EndsAFrameThatIsStillCatchingUp) {
    // A third of a second owes sixteen physics steps; the quit request raised in the first
    // one stops the rest, and the drawing passes of that frame are skipped.
    Engine e;
    int ticks = 0, renders = 0;
    HookHandle tick = e.addHook(Phase::PhysicsTickBegin, [&](float) {
        if (++ticks == 1) requestQuit();
    });
    HookHandle render = e.addHook(Phase::Render, [&](float) { ++renders; });
    e.frame(1.0 / 3.0);
    clearQuitRequest();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(renders, 0);
    e.frame(1.0 / 3.0);
    EXPECT_GT(ticks, 10);
    EXPECT_EQ(renders, 1);
}

}  // namespace
}  // namespace puff
