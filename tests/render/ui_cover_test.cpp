// Which UI command hides all drawn before it: the first frame leaves out what lies under it.
#include "platform/render/ui_renderer.h"

#include <gtest/gtest.h>

namespace puff {
namespace {

// Checks lastFullScreenCover, which returns the index of the last command that hides everything
// drawn before it, or the list's size when no command does. The helper builds a rectangle that is
// opaque, square-cornered and clipped to 720 by 1280 by default, so a case can change one property
// and show whether it alone decides the result.
UiDrawCommand panel(Vec2 min, Vec2 max, std::uint32_t color = 0xff3ea6f5u, float rounding = 0) {
    UiDrawCommand c;
    c.kind = UiDrawKind::Rect;
    c.min = min;
    c.max = max;
    c.clipMin = Vec2(0);
    c.clipMax = Vec2(720, 1280);
    c.color = color;
    c.rounding = rounding;
    return c;
}

TEST(UiCover, OnlyAnOpaqueSquarePanelOverTheWholeScreenHidesWhatIsUnder) {
    const Vec2 screen(720, 1280);
    UiDrawCommand clipped = panel(Vec2(0), screen);
    // The rectangle still spans the screen; only its clip is cut to 640 of 1280, so a check of min
    // and max alone would wrongly accept it.
    clipped.clipMax = Vec2(720, 640);
    UiDrawCommand sprite = panel(Vec2(0), screen);
    sprite.kind = UiDrawKind::Triangles;
    sprite.texture = "stripes";
    const struct {
        const char* what;
        UiDrawCommand cover;
        bool hides;
    } cases[] = {
        {"opaque, square, the whole screen", panel(Vec2(0), screen), true},
        {"larger than the screen", panel(Vec2(-10), screen + Vec2(10)), true},
        {"see-through", panel(Vec2(0), screen, 0xfe3ea6f5u), false},
        {"rounded corners", panel(Vec2(0), screen, 0xff3ea6f5u, 4.0f), false},
        {"a pixel short", panel(Vec2(0), screen - Vec2(0, 1)), false},
        {"clipped to half", clipped, false},
        {"a sprite, which may have clear pixels", sprite, false},
    };
    for (const auto& c : cases) {
        UiDrawList list;
        list.commands = {panel(Vec2(10), Vec2(50)), c.cover, panel(Vec2(20), Vec2(40), 0x80ffffffu)};
        // The cover sits at index 1 between two small panels, so a hit gives 1. Without one the
        // answer is the size, 3, meaning no index in the list qualifies.
        EXPECT_EQ(lastFullScreenCover(list, screen), c.hides ? 1u : list.commands.size()) << c.what;
    }
    // The last of several covers counts; an empty list has none.
    UiDrawList two;
    two.commands = {panel(Vec2(0), screen), panel(Vec2(10), Vec2(50)), panel(Vec2(0), screen)};
    EXPECT_EQ(lastFullScreenCover(two, screen), 2u);
    EXPECT_EQ(lastFullScreenCover(UiDrawList{}, screen), 0u);
}

}  // namespace
}  // namespace puff
