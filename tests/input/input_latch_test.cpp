// The frame view and the latched physics-tick view of touches and mouse presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"

namespace puff {
namespace {

// Records what physics ticks (a behaviour's onPhysicsTick) and frames see.
class InputProbe final : public Behaviour {
    PUFF_TYPE(InputProbe)
public:
    // Nothing is described here; the tests read the probe's members directly.
    static void describe(Schema<InputProbe>&) {}
    // One entry is added per callback, and an empty string means no touches were seen. The size of
    // a log before an action therefore serves as a bookmark: later entries start at that index.
    std::vector<std::string> tickLog, frameLog;
    std::vector<bool> tickMouseDown, tickMouseUp;
    int ticks = 0;

    // The counter and the three tick lists grow together, so index n in tickLog, tickMouseDown and
    // tickMouseUp speaks of the same tick, and ticks equals tickLog.size().
    void onPhysicsTick() override {
        ++ticks;
        tickLog.push_back(describeTouches());
        tickMouseDown.push_back(Input::instance()->mouseDown(0));
        tickMouseUp.push_back(Input::instance()->mouseUp(0));
    }
    // Asks the same touches() as the tick callback does. The two logs differ because the answer
    // depends on whether a physics tick or a frame is running.
    void onFrame() override { frameLog.push_back(describeTouches()); }

    // Joins finger number and phase letter with spaces, so finger 0 just pressed beside a resting
    // finger 1 reads "0B 1S".
    static std::string describeTouches() {
        // Indexed by the number of the phase, so the letters must stay in the order of the
        // TouchPhase enumerators.
        static const char* names[] = {"B", "M", "S", "E", "C"};
        std::string s;
        for (const Touch& t : Input::instance()->touches()) {
            if (!s.empty()) s += ' ';
            s += std::to_string(t.fingerId) + names[static_cast<int>(t.phase)];
        }
        return s;
    }
};
PUFF_DEFINE(InputProbe, Behaviour)

struct InputFixture : ::testing::Test {
    // The engine is declared before the input because the input is built from it; members are
    // destroyed in reverse, so the input goes first.
    Engine engine;
    Input input{engine};
    // A plain pointer to the component added to an object in the engine's scene; the fixture does
    // not delete it.
    InputProbe* probe = nullptr;
    void SetUp() override { probe = &engine.scene().createObject("probe").add<InputProbe>(); }

    // Runs frames until the frame that just ran had a physics tick.
    void runToTick() {
        // The loop gives up after 100 frames, so it ends even when time is stopped. It then
        // returns without a tick and without a failure, which leaves it to the caller's checks to
        // notice.
        const int before = probe->ticks;
        for (int i = 0; i < 100 && probe->ticks == before; ++i) engine.frame(1.0 / 60.0);
    }
    // Tick-view entries recorded from now on.
    std::vector<std::string> ticksFrom(std::size_t start) const {
        // start must not be larger than the log's size, or the range would begin past its end. The
        // cast gives the iterator the signed offset it works with.
        return {probe->tickLog.begin() + static_cast<std::ptrdiff_t>(start), probe->tickLog.end()};
    }
};

TEST_F(InputFixture, TapInsideTicklessSlowMotionFramesReachesTheNextTicksBeganThenEnded) {
    // A frame of 1/60 s at scale 0.2 adds about 0.0033 s of game time, so six frames make up one
    // 0.02 s tick.
    Time::setScale(0.2f);  // one tick every six frames at 60 frames per second
    // Stops right after a tick, which leaves about five frames free of ticks. Without this the two
    // frames below could happen to contain one.
    runToTick();
    const std::size_t tick0 = probe->tickLog.size();
    const std::size_t frame0 = probe->frameLog.size();

    // Down and up both before one frame: the frames still see Began, then Ended.
    input.scriptTouch(0, TouchPhase::Began, {100, 200});
    input.scriptTouch(0, TouchPhase::Ended, {100, 200});
    // Two frames are needed because a press and a lift of the same finger are shown in separate
    // frames, even when both arrived before the first.
    engine.frame(1.0 / 60.0);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(probe->ticks, static_cast<int>(tick0)) << "those frames had no physics tick";
    ASSERT_GE(probe->frameLog.size(), frame0 + 2);
    EXPECT_EQ(probe->frameLog[frame0], "0B");
    EXPECT_EQ(probe->frameLog[frame0 + 1], "0E");

    // The press and the lift wait for the ticks in the same way, one per tick, so two ticks have
    // to run before both can be checked.
    runToTick();
    runToTick();
    const auto ticks = ticksFrom(tick0);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], "0B");
    EXPECT_EQ(ticks[1], "0E");
    EXPECT_TRUE(probe->tickMouseDown[tick0]) << "the first touch is also mouse button 0";
    EXPECT_TRUE(probe->tickMouseUp[tick0 + 1]);
    // Gone afterwards, in both views.
    runToTick();
    // The third tick shows that a latched tap is used up once it has been delivered and does not
    // repeat.
    EXPECT_EQ(probe->tickLog.back(), "");
    EXPECT_EQ(probe->frameLog.back(), "");
}

TEST_F(InputFixture, FrameWithTwoTicksShowsBeganOnlyOnce) {
    input.scriptTouch(3, TouchPhase::Began, {10, 10});
    const std::size_t tick0 = probe->tickLog.size();
    // 0.041 s holds two steps of 0.02 s with 0.001 s to spare, so rounding cannot cost the second
    // tick.
    engine.frame(0.041);  // two ticks in one frame
    const auto ticks = ticksFrom(tick0);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], "3B");
    // The second tick of the same frame sees the finger as stationary. Game code that acts on
    // Began in a tick would otherwise act twice on one press.
    EXPECT_EQ(ticks[1], "3S");
    EXPECT_TRUE(probe->tickMouseDown[tick0]);
    // Down is a one-tick edge, while held, checked next, lasts as long as the finger stays.
    EXPECT_FALSE(probe->tickMouseDown[tick0 + 1]);
    EXPECT_TRUE(input.tickMouse().held[0]);
}

TEST_F(InputFixture, TicksSeeMovesAndLiftWithTheirPositions) {
    input.scriptTouch(0, TouchPhase::Began, {5, 5});
    // A frame of 0.02 s carries one tick, so the three frames give three entries and each change
    // can be matched with its tick.
    engine.frame(0.02);
    input.scriptTouch(0, TouchPhase::Moved, {8, 9});
    engine.frame(0.02);
    input.scriptTouch(0, TouchPhase::Ended, {12, 9});
    engine.frame(0.02);
    const auto ticks = ticksFrom(0);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], "0B");
    EXPECT_EQ(ticks[1], "0M");
    EXPECT_EQ(ticks[2], "0E");
}

TEST_F(InputFixture, PressFrameKeepsThePressPositionAndMovesCoalesce) {
    // The press and both moves arrive before one frame. The first frame must show the press where
    // it happened, (10, 10), and the moves wait for the next one.
    input.scriptTouch(0, TouchPhase::Began, {10, 10});
    input.scriptTouch(0, TouchPhase::Moved, {20, 10});
    input.scriptTouch(0, TouchPhase::Moved, {30, 15});
    engine.frame(1.0 / 60.0);
    ASSERT_EQ(input.frameTouches().size(), 1u);
    EXPECT_EQ(input.frameTouches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.frameTouches()[0].position, Vec2(10, 10));
    EXPECT_EQ(input.frameMouse().position, Vec2(10, 10));
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(input.frameTouches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.frameTouches()[0].position, Vec2(30, 15));
    // The two waiting moves become one step from the press to the last position: (30, 15) minus
    // (10, 10) is (20, 5). The stop at (20, 10) is not shown.
    EXPECT_EQ(input.frameTouches()[0].deltaPosition, Vec2(20, 5));
    EXPECT_EQ(input.frameMouse().position, Vec2(30, 15));
    engine.frame(1.0 / 60.0);
    // With no event left to apply, the finger is still listed but counts as resting.
    EXPECT_EQ(input.frameTouches()[0].phase, TouchPhase::Stationary);
}

TEST_F(InputFixture, OnlyTheFirstTouchIsMouseButtonZero) {
    input.scriptTouch(0, TouchPhase::Began, {10, 10});
    input.scriptTouch(1, TouchPhase::Began, {50, 50});
    // Its position differs from both fingers', so the check for (10, 10) below would notice if
    // this press had moved the pointer.
    input.scriptMouse(0, true, {400, 400});  // a real mouse press while a touch owns button 0
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(input.frameTouches().size(), 2u);
    EXPECT_TRUE(input.frameMouse().held[0]);
    EXPECT_TRUE(input.frameMouse().down[0]);
    EXPECT_TRUE(input.frameMouse().fromTouch);
    EXPECT_EQ(input.frameMouse().position, Vec2(10, 10));

    // Both the move and the lift of the second finger must leave button 0 alone, since the first
    // finger still holds it.
    input.scriptTouch(1, TouchPhase::Moved, {60, 60});
    input.scriptTouch(1, TouchPhase::Ended, {60, 60});
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(input.frameMouse().held[0]) << "the second finger does not move or release button 0";
    EXPECT_EQ(input.frameMouse().position, Vec2(10, 10));

    input.scriptTouch(0, TouchPhase::Ended, {11, 12});
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(input.frameMouse().held[0]);
    EXPECT_TRUE(input.frameMouse().up[0]);
    // The release reports where the finger left, (11, 12), and not the last place it rested.
    EXPECT_EQ(input.frameMouse().position, Vec2(11, 12));
}

TEST_F(InputFixture, RealMouseIsNotATouchAndItsClickIsNotLostInSlowMotion) {
    Time::setScale(0.2f);
    runToTick();
    const std::size_t tick0 = probe->tickLog.size();
    // Press, move and release all arrive before one frame. The first frame shows the press at
    // (300, 500); the second shows the release together with the moved position (310, 505).
    input.scriptMouse(0, true, {300, 500});
    input.scriptMouseMove({310, 505});
    input.scriptMouse(0, false, {310, 505});
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(input.frameMouse().down[0]);
    EXPECT_EQ(input.frameMouse().position, Vec2(300, 500));
    EXPECT_TRUE(input.frameTouches().empty());
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(input.frameMouse().position, Vec2(310, 505));
    EXPECT_TRUE(input.frameMouse().up[0]);
    runToTick();
    runToTick();
    // Guards the indexing below, because runToTick can return without having run a tick.
    ASSERT_GE(probe->tickMouseDown.size(), tick0 + 2);
    EXPECT_TRUE(probe->tickMouseDown[tick0]);
    EXPECT_FALSE(probe->tickMouseUp[tick0]);
    // The release must come one tick after the press, so that a tick never sees the click as
    // already over.
    EXPECT_TRUE(probe->tickMouseUp[tick0 + 1]);
    // The tick saw the button but no touch, which shows that a mouse click is not turned into a
    // finger.
    EXPECT_EQ(probe->tickLog[tick0], "");
    EXPECT_FALSE(input.tickMouse().fromTouch);
}

TEST_F(InputFixture, TapsWhileTimeStandsStillAreKeptBoundedAndInOrder) {
    // A frame runs after the press and another after the lift, so the tap has passed through the
    // frame view completely before the caller goes on.
    auto tap = [&] {
        input.scriptTouch(0, TouchPhase::Began, {1, 0});
        engine.frame(1.0 / 60.0);
        input.scriptTouch(0, TouchPhase::Ended, {1, 0});
        engine.frame(1.0 / 60.0);
    };
    // At scale 0 frames still run and take in input, but no ticks do, so nothing consumes what is
    // latched for them.
    Time::setScale(0);
    for (int i = 0; i < 10; ++i) {
        input.scriptTouch(0, TouchPhase::Began, {float(i), 0});
        engine.frame(1.0 / 60.0);
        input.scriptTouch(0, TouchPhase::Ended, {float(i), 0});
        engine.frame(1.0 / 60.0);
    }
    EXPECT_EQ(probe->ticks, 0);
    Time::setScale(1);
    const std::size_t tick0 = probe->tickLog.size();
    // Twelve frames of 0.02 s give the ticks ample room for the four changes expected; the ticks
    // that find nothing left log empty strings, which are filtered out below.
    for (int i = 0; i < 12; ++i) engine.frame(0.02);
    const auto ticks = ticksFrom(tick0);
    std::vector<std::string> seen;
    for (const auto& t : ticks)
        if (!t.empty()) seen.push_back(t);
    // Ten taps make twenty changes, of which four survive. They must be whole taps: a kept lift
    // without its press would confuse a behaviour that pairs the two.
    ASSERT_EQ(seen.size(), 4u) << "the two latest taps";
    EXPECT_EQ(seen, (std::vector<std::string>{"0B", "0E", "0B", "0E"}));

    // An overlay that ate the taps can drop them.
    Time::setScale(0);
    tap();
    // Called while time still stands still. Once the scale is back at 1, the first tick could
    // already deliver the tap.
    input.clearLatched();
    Time::setScale(1);
    const std::size_t tick1 = probe->tickLog.size();
    for (int i = 0; i < 4; ++i) engine.frame(0.02);
    for (std::size_t i = tick1; i < probe->tickLog.size(); ++i) EXPECT_EQ(probe->tickLog[i], "");
    EXPECT_FALSE(probe->tickMouseDown.back());
}

TEST_F(InputFixture, ScheduledTapRunsOnRealTimeAndCanceledTouchesEnd) {
    input.scheduleTap(0.1, {200, 300}, 0.05, 2);
    // The press and the lift are scheduled as two separate entries, and both must be used up by
    // the end of the loop.
    EXPECT_EQ(input.scheduledCount(), 2u);
    std::vector<TouchPhase> phases;
    // Twenty frames of 1/60 s last about 0.33 s, which leaves time for both entries. Resting
    // frames in between are not collected, so the list holds the changes alone.
    for (int i = 0; i < 20; ++i) {
        engine.frame(1.0 / 60.0);
        for (const Touch& t : input.frameTouches())
            if (t.phase != TouchPhase::Stationary) phases.push_back(t.phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(input.scheduledCount(), 0u);

    input.scriptTouch(4, TouchPhase::Began, {1, 1});
    engine.frame(1.0 / 60.0);
    // The right button goes down beside finger 4, which holds button 0 as the first touch, so
    // releaseAll has two different buttons to let go.
    input.scriptMouse(1, true, {1, 1});
    engine.frame(1.0 / 60.0);
    ASSERT_TRUE(input.frameMouse().held[1]);
    input.releaseAll();
    engine.frame(1.0 / 60.0);
    ASSERT_EQ(input.frameTouches().size(), 1u);
    // Canceled, not Ended: a released finger must be told apart from a real lift, yet touchEnds
    // has to accept both kinds of ending.
    EXPECT_EQ(input.frameTouches()[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(touchEnds(input.frameTouches()[0].phase));
    EXPECT_FALSE(input.frameMouse().held[0]);
    EXPECT_TRUE(input.frameMouse().held[1]) << "one button change per frame: the right button waits";
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(input.frameMouse().held[1]);
    EXPECT_TRUE(input.frameTouches().empty());
}

TEST_F(InputFixture, ScreenSizeFollowsTheWindow) {
    // The width before any size is set, so the 1080 checked below must come from the call that
    // follows.
    EXPECT_EQ(Screen::width(), 720);
    input.setScreenSize(1080, 1920);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

}  // namespace
}  // namespace puff
