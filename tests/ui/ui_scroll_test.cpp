// A paged scroll view and its scroll bar staying in step, whichever side moves.
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "tests/ui/ui_fixture.h"

namespace puff {
namespace {

// Three pages of 1000 units in a 1000-unit view, with a scroll bar below it.
struct ScrollFixture : test::UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    RectTransform* handle = nullptr;

    void SetUp() override {
        SceneObject& canvas = makeCanvas();
        auto& view = box(canvas, "view", {0, 0}, {1000, 600});
        view.object().add<Image>();
        view.object().add<RectMask>();
        scroll = &view.object().add<ScrollRect>();
        content = &element(view.object(), "content", {0, 0}, {0, 1}, {0, 0}, {3000, 0}, {0, 0.5f});
        scroll->content = Ref<RectTransform>(content);
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = ScrollMovement::Clamped;

        auto& barRt = box(canvas, "bar", {0, -400}, {1000, 40});
        barRt.object().add<Image>();
        bar = &barRt.object().add<Scrollbar>();
        handle = &element(barRt.object(), "handle", {0, 0}, {0.2f, 1}, {0, 0}, {0, 0});
        handle->object().add<Image>();
        bar->handleRect = Ref<RectTransform>(handle);
        scroll->setHorizontalScrollbar(bar);
        frame();
    }
    float contentX() const { return content->anchoredPosition().x; }
    void drag(Vec2 from, Vec2 by, int steps = 1) {
        input.scriptTouch(0, TouchPhase::Began, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            input.scriptTouch(0, TouchPhase::Moved, from + by * (float(i) / float(steps)));
            frame();
        }
        input.scriptTouch(0, TouchPhase::Ended, from + by);
        frame();
    }
};

TEST_F(ScrollFixture, SettingTheBarMovesTheContent) {
    EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-4f) << "the handle shows the view's share of the content";
    bar->setValue(0.5f);
    EXPECT_NEAR(contentX(), -1000, 1e-2f) << "moved at once, not at the next layout";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5f);
    const UiRect h = handle->screenRect();
    EXPECT_NEAR(h.min.x, 40 + 1000.0f / 3.0f, 0.05f);
    EXPECT_NEAR(h.size.x, 1000.0f / 3.0f, 0.05f);
    frame();
    EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "the value set reads back as set";

    // Stepping the bar the way a pager does: a share of the remaining way per frame.
    for (int i = 0; i < 40; ++i) {
        bar->setValue(bar->value() + (1.0f - bar->value()) * 0.2f);
        frame();
    }
    EXPECT_NEAR(contentX(), -2000, 1.0f);
}

TEST_F(ScrollFixture, MovingTheContentMovesTheBar) {
    int heard = 0;
    bar->onValueChanged.add([&](float) { ++heard; });
    drag(at({0, 0}), {-500, 0}, 5);
    EXPECT_NEAR(contentX(), -500, 1e-2f);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-4f);
    EXPECT_GT(heard, 0) << "listeners of the bar hear the view's moves";

    // Game code placing the content directly (a results list scrolled to a row).
    content->transform().setLocalPosition({-500 - 2000, 0, 0});
    frame();
    EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);

    // Dragging the bar's handle: 200 px along a 1000 px track with a third taken by the handle.
    bar->setValue(0);
    frame();
    const Vec2 onHandle = handle->screenRect().center();
    drag(onHandle, {200, 0}, 4);
    EXPECT_NEAR(bar->value(), 200.0f / (1000.0f * 2.0f / 3.0f), 1e-3f);
    EXPECT_NEAR(contentX(), -bar->value() * 2000, 0.05f);
}

TEST_F(ScrollFixture, ElasticEdgesSpringBackAndInertiaGlides) {
    scroll->movementType = ScrollMovement::Elastic;
    scroll->inertia = true;
    input.scriptTouch(0, TouchPhase::Began, at({0, 0}));
    frame();
    input.scriptTouch(0, TouchPhase::Moved, at({300, 0}));
    frame();
    const float stretched = contentX();
    EXPECT_GT(stretched, 0);
    EXPECT_LT(stretched, 300) << "past the edge the content lags the finger";
    input.scriptTouch(0, TouchPhase::Ended, at({300, 0}));
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(contentX(), 0, 1.0f);
    EXPECT_NEAR(bar->value(), 0, 1e-3f);

    // A quick flick left keeps moving after the lift, then slows to a stop.
    input.scriptTouch(0, TouchPhase::Began, at({0, 0}));
    frame();
    for (int i = 1; i <= 4; ++i) {
        input.scriptTouch(0, TouchPhase::Moved, at({-40.0f * i, 0}));
        frame();
    }
    input.scriptTouch(0, TouchPhase::Ended, at({-160, 0}));
    frame();
    const float atLift = contentX();
    EXPECT_LT(scroll->velocity().x, 0);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_LT(contentX(), atLift - 50);
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_EQ(scroll->velocity().x, 0);
    EXPECT_GE(contentX(), -2000 - 1.0f);
    EXPECT_NEAR(bar->value(), scroll->horizontalNormalizedPosition(), 1e-3f);
}

}  // namespace
}  // namespace puff
