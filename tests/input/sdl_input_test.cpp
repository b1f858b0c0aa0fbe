// SDL events mapped into the input system (no SDL initialisation needed: events are plain data).
#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace puff {
namespace {

// The which field is what tells a real mouse from the copy SDL makes of a touch,
// SDL_TOUCH_MOUSEID. Coordinates are in window points, with y counted downward.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, with y counted downward. Device and
// finger ids can be any numbers, which is why the tests pass values such as 1234.
SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct SdlFixture : ::testing::Test {
    // Each member is built from the one above it, so this order must stay; destruction runs the
    // other way, bridge first.
    Engine engine;
    Input input{engine};
    SdlInputBridge bridge{input};
    // The window measures 360 by 640 points and 720 by 1280 pixels, so mouse positions are doubled
    // on their way into the input.
    void SetUp() override { bridge.setWindowSize(360, 640, 720, 1280); }  // a 2x high-density window
    void frame() { engine.frame(1.0 / 60.0); }
};

TEST_F(SdlFixture, OneRealTapIsOneTouchAndOneButtonZeroPress) {
    // The platform sends the finger, then its own touch-made mouse copy, which is dropped.
    EXPECT_TRUE(bridge.handle(finger(SDL_FINGERDOWN, 7, 1234, 0.25f, 0.75f)));
    // A false result means the event was not used. Were this copy accepted, one tap would also
    // arrive as a real mouse press.
    EXPECT_FALSE(bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 90, 480)));
    frame();
    ASSERT_EQ(input.frameTouches().size(), 1u);
    const Touch& t = input.frameTouches()[0];
    EXPECT_EQ(t.fingerId, 0) << "small finger numbers, not the device's ids";
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // 0.25 of 720 pixels is 180. For y, 0.75 from the top leaves 0.25 of 1280 from the bottom,
    // which is 320.
    EXPECT_FLOAT_EQ(t.position.x, 180.0f);
    EXPECT_FLOAT_EQ(t.position.y, 320.0f) << "y counts upward from the bottom edge";
    EXPECT_TRUE(input.frameMouse().down[0]);
    EXPECT_TRUE(input.frameMouse().fromTouch);

    EXPECT_TRUE(bridge.handle(finger(SDL_FINGERUP, 7, 1234, 0.25f, 0.75f)));
    EXPECT_FALSE(bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 90, 480)));
    frame();
    EXPECT_EQ(input.frameTouches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.frameMouse().up[0]);
    // The ended touch stays listed for the one frame that reports it, so a further frame is needed
    // to see it gone.
    frame();
    EXPECT_TRUE(input.frameTouches().empty());
    EXPECT_FALSE(input.frameMouse().down[0]);
}

TEST_F(SdlFixture, MouseClickIsNotATouchEvenWhenThePlatformMakesOne) {
    EXPECT_TRUE(bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 600)));
    // The opposite copy: a finger made from the mouse, marked SDL_MOUSE_TOUCHID, must be dropped
    // as well.
    EXPECT_FALSE(bridge.handle(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.27f, 0.93f)));
    frame();
    EXPECT_TRUE(input.frameTouches().empty());
    EXPECT_TRUE(input.frameMouse().down[0]);
    EXPECT_FALSE(input.frameMouse().fromTouch);
    // 100 points double to 200 pixels. For y, 600 of 640 points from the top leaves 40 from the
    // bottom, which is 80 pixels.
    EXPECT_FLOAT_EQ(input.frameMouse().position.x, 200.0f);
    EXPECT_FLOAT_EQ(input.frameMouse().position.y, 80.0f);
}

TEST_F(SdlFixture, FingerIdsAreReusedAndUnknownLiftsIgnored) {
    bridge.handle(finger(SDL_FINGERDOWN, 1, 500, 0.1f, 0.1f));
    bridge.handle(finger(SDL_FINGERDOWN, 1, 501, 0.2f, 0.2f));
    frame();
    ASSERT_EQ(input.frameTouches().size(), 2u);
    EXPECT_EQ(input.frameTouches()[1].fingerId, 1);
    bridge.handle(finger(SDL_FINGERUP, 1, 500, 0.1f, 0.1f));
    // Id 999 never went down, so there is no finger number to look up and nothing to lift.
    EXPECT_FALSE(bridge.handle(finger(SDL_FINGERUP, 1, 999, 0.1f, 0.1f)));
    frame();
    bridge.handle(finger(SDL_FINGERDOWN, 1, 502, 0.3f, 0.3f));
    frame();
    // Searched by phase, since finger 1 is still down and the new touch's place in the list is not
    // something to rely on.
    const Touch* fresh = nullptr;
    for (const Touch& t : input.frameTouches())
        if (t.phase == TouchPhase::Began) fresh = &t;
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->fingerId, 0) << "the freed number is taken again";
}

TEST_F(SdlFixture, LosingFocusReleasesWhatIsHeld) {
    bridge.handle(finger(SDL_FINGERDOWN, 1, 500, 0.5f, 0.5f));
    frame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(bridge.handle(focus));
    frame();
    EXPECT_EQ(input.frameTouches()[0].phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.frameMouse().held[0]);
    // Losing focus must also forget the device's id. The lift that arrives later then matches no
    // finger, and the touch does not end twice.
    EXPECT_FALSE(bridge.handle(finger(SDL_FINGERUP, 1, 500, 0.5f, 0.5f))) << "its late lift is not replayed";
}

TEST_F(SdlFixture, ResizeWithoutAWindowUsesTheEventSize) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The test creates no window, so this id leads to none and the size has to come from data1 and
    // data2.
    e.window.windowID = 4242;
    e.window.data1 = 1280;
    e.window.data2 = 720;
    EXPECT_TRUE(bridge.handle(e));
    frame();
    EXPECT_EQ(input.screenWidth(), 1280);
    EXPECT_EQ(input.screenHeight(), 720);
}

}  // namespace
}  // namespace puff
