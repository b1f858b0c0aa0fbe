// Recording and feeding input: the tap hears each event once, at the frame that takes it in
// (an event held over by the one-change-per-frame rule is not heard again), and a feed that
// gives the heard events back at the same frames rebuilds the same frames while live events
// are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace puff {
namespace {

struct Heard {
    long frame;
    InputEvent event;
};

// What the frame view showed, frame by frame: finger 0's phase and button 0's changes.
std::string frameView(const Input& in) {
    std::string s;
    for (const Touch& t : in.frameTouches()) s += std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + " ";
    if (in.frameMouse().down[1]) s += "d1 ";
    if (in.frameMouse().up[1]) s += "u1 ";
    return s;
}

// A tap whose lift comes in the same frame as its press (held over to the next frame), a
// right click and a move, scripted at frame ends as the bot does.
void script(Input& in, long frame) {
    if (frame == 2) {
        in.fingerDown(0, {10, 20});
        in.fingerUp(0, {10, 20});
        in.mouseButtonDown(1, {5, 5});
    }
    if (frame == 4) in.mouseButtonUp(1, {6, 6});
    if (frame == 5) in.mouseMove({7, 8});
}

TEST(InputRecording, FeedingTheHeardEventsRebuildsTheSameFrames) {
    std::vector<Heard> heard;
    std::vector<std::string> live;
    {
        Engine engine;
        Input in(engine);
        in.setTap([&](long f, const InputEvent& e) { heard.push_back({f, e}); });
        for (int i = 0; i < 8; ++i) {
            engine.frame(1.0 / 60.0);
            live.push_back(frameView(in));
            script(in, i);
        }
    }
    ASSERT_EQ(heard.size(), 5u) << "each event once, the held-over lift included";
    EXPECT_EQ(heard[1].event.kind, InputEvent::Kind::FingerUp);
    EXPECT_EQ(heard[1].frame, heard[0].frame) << "heard when it reached the input, though applied a frame later";

    std::vector<std::string> fed;
    {
        Engine engine;
        Input in(engine);
        std::size_t next = 0;
        in.setFeed([&](long f, std::vector<InputEvent>& out) {
            while (next < heard.size() && heard[next].frame <= f) out.push_back(heard[next++].event);
        });
        for (int i = 0; i < 8; ++i) {
            engine.frame(1.0 / 60.0);
            fed.push_back(frameView(in));
            if (i == 3) in.fingerDown(3, {1, 1});  // live input while a feed plays: dropped
        }
    }
    EXPECT_EQ(fed, live);
}

}  // namespace
}  // namespace puff
