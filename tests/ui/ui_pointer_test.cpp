// Hit tests, clicks, drags and "is the pointer over an element".
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "tests/ui/ui_fixture.h"

namespace puff {
namespace {

using test::UiFixture;

// Records drag notifications, as a pager behaviour beside a scroll view would.
class DragProbe final : public Behaviour, public UiDragHandler {
    PUFF_TYPE(DragProbe)
public:
    static void describe(Schema<DragProbe>&) {}
    std::vector<std::string> log;
    Vec2 lastDrag{0}, endPosition{0};
    void onBeginDrag(const PointerEvent&) override { log.push_back("begin"); }
    void onDrag(const PointerEvent& e) override {
        log.push_back("drag");
        lastDrag = e.position;
    }
    void onEndDrag(const PointerEvent& e) override {
        log.push_back("end");
        endPosition = e.position;
    }
};
PUFF_DEFINE(DragProbe, Behaviour)

// Asks the over-element questions the way game code does: in frame ticks and physics ticks.
class OverProbe final : public Behaviour {
    PUFF_TYPE(OverProbe)
public:
    static void describe(Schema<OverProbe>&) {}
    std::vector<std::string> frames, ticks;
    static std::string ask() {
        std::string s;
        for (const Touch& t : Input::instance()->touches()) {
            static const char* names[] = {"B", "M", "S", "E", "C"};
            s += names[static_cast<int>(t.phase)];
            s += Ui::isPointerOverElement(t.fingerId) ? "+" : "-";
        }
        return s;
    }
    void onFrame() override { frames.push_back(ask()); }
    void onPhysicsTick() override { ticks.push_back(ask()); }
};
PUFF_DEFINE(OverProbe, Behaviour)

// Runs a function in its frame tick, as game code that changes the screen or asks about it.
class FrameCall final : public Behaviour {
    PUFF_TYPE(FrameCall)
public:
    static void describe(Schema<FrameCall>&) {}
    std::function<void()> call;
    void onFrame() override {
        if (call) call();
    }
};
PUFF_DEFINE(FrameCall, Behaviour)

std::vector<std::string> names(const std::vector<UiHit>& hits) {
    std::vector<std::string> out;
    for (const UiHit& h : hits) out.push_back(h.object ? h.object->name : "?");
    return out;
}

TEST_F(UiFixture, TopmostRaycastTargetWinsAndOnlyLiveTargetsCount) {
    SceneObject& back = makeCanvas("back", -1);
    imageBox(back, "backdrop", {0, 0}, {1080, 1920});
    SceneObject& main = makeCanvas("main", 0);
    imageBox(main, "panel", {0, 0}, {600, 600});
    imageBox(main, "card", {100, 0}, {200, 200});                          // later sibling: on top
    imageBox(main, "glow", {100, 0}, {300, 300}).setRaycastTarget(false);  // drawn on top, not a target
    imageBox(main, "hidden", {100, 0}, {300, 300}).object().setActive(false);
    imageBox(main, "off", {100, 0}, {300, 300}).setEnabled(false);
    auto& label = box(main, "label", {100, 0}, {300, 300}).object().add<Text>();  // texts do not catch
    label.setText("Play");
    // A child clipped by a mask: outside the mask it is not there for the pointer.
    auto& mask = box(main, "mask", {-200, 0}, {100, 100});
    mask.object().add<RectMask>();
    imageBox(mask.object(), "clipped", {0, 0}, {400, 400});
    frame();

    std::vector<UiHit> hits;
    ui.raycastAll(at({100, 0}), hits);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"card", "panel", "backdrop"}));
    EXPECT_EQ(hits[0].object->layer, kUiLayer);
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[2].sortOrder, -1);
    EXPECT_EQ(ui.topmostAt(at({-100, 0}))->name, "panel");
    EXPECT_EQ(ui.topmostAt(at({-200, 0}))->name, "clipped");
    EXPECT_EQ(ui.topmostAt(at({-200, 100}))->name, "panel") << "outside its mask the child is not hit";

    // A canvas on top takes over; a disabled or non-blocking canvas does not count.
    SceneObject& top = makeCanvas("top", 5);
    imageBox(top, "popup", {100, 0}, {50, 50});
    frame();
    EXPECT_EQ(ui.topmostAt(at({100, 0}))->name, "popup");
    top.get<Canvas>()->blocksRaycasts = false;
    EXPECT_EQ(ui.topmostAt(at({100, 0}))->name, "card");
    main.get<Canvas>()->setEnabled(false);
    EXPECT_EQ(ui.topmostAt(at({100, 0}))->name, "backdrop");
    back.setActive(false);
    EXPECT_EQ(ui.topmostAt(at({100, 0})), nullptr);
}

TEST_F(UiFixture, ClickIsPressAndReleaseOnTheSameButton) {
    SceneObject& canvas = makeCanvas();
    Button& play = buttonBox(canvas, "play", {0, 0}, {300, 100});
    Button& other = buttonBox(canvas, "other", {0, 300}, {300, 100});
    auto& label = box(play.object(), "label", {0, 0}, {300, 100}).object().add<Text>();
    label.setRaycastTarget(true);  // a label that catches the pointer still clicks its button
    int plays = 0, others = 0;
    play.onClick.add([&] { ++plays; });
    other.onClick.add([&] { ++others; });
    frame();

    tap(at({10, 10}));
    EXPECT_EQ(plays, 1);
    // Pressed on one, released on the other: neither.
    input.scriptTouch(0, TouchPhase::Began, at({0, 0}));
    frame();
    EXPECT_TRUE(play.isPressed());
    input.scriptTouch(0, TouchPhase::Moved, at({0, 300}));
    frame();
    input.scriptTouch(0, TouchPhase::Ended, at({0, 300}));
    frame();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(others, 0);
    EXPECT_FALSE(play.isPressed());

    // A real mouse click counts once; a touch that is also mouse button 0 counts once too.
    input.scriptMouse(0, true, at({0, 0}));
    frame();
    input.scriptMouse(0, false, at({0, 0}));
    frame();
    EXPECT_EQ(plays, 2);
    tap(at({0, 0}), 3);
    EXPECT_EQ(plays, 3) << "the touch-made button 0 press must not click again";

    // Not interactable: greyed and deaf.
    play.setInteractable(false);
    tap(at({0, 0}));
    EXPECT_EQ(plays, 3);
    EXPECT_LT(play.object().get<Image>()->drawColor().a, 1.0f);
    play.setInteractable(true);
    EXPECT_EQ(play.object().get<Image>()->drawColor().a, 1.0f);

    // A toggle flips on click and tells both kinds of listener.
    auto& tg = box(canvas, "sound", {0, -300}, {100, 100}).object();
    tg.add<Image>();
    auto& check = box(tg, "check", {0, 0}, {80, 80}).object().add<Image>();
    check.setRaycastTarget(false);
    Toggle& toggle = tg.add<Toggle>();
    toggle.checkGraphic = Ref<Graphic>(&check);
    std::vector<bool> values;
    toggle.valueChanged.add([&](bool v) { values.push_back(v); });
    frame();
    tap(at({0, -300}));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.enabled());
    EXPECT_EQ(values, std::vector<bool>{false});
}

TEST_F(UiFixture, DragPastTheThresholdMovesTheScrollViewAndCancelsTheClick) {
    SceneObject& canvas = makeCanvas();
    auto& view = box(canvas, "view", {0, 0}, {1000, 600});
    view.object().add<Image>();
    view.object().add<RectMask>();
    ScrollRect& scroll = view.object().add<ScrollRect>();
    DragProbe& pager = view.object().add<DragProbe>();
    auto& content = element(view.object(), "content", {0, 0}, {0, 1}, {0, 0}, {3000, 0}, {0, 0.5f});
    scroll.content = Ref<RectTransform>(&content);
    scroll.vertical = false;
    scroll.inertia = false;
    scroll.movementType = ScrollMovement::Clamped;
    // The content's centre is 1000 units right of the view's centre; the cell sits just left of it.
    Button& cell = buttonBox(content.object(), "cell", {-1100, 0}, {300, 300});
    int clicks = 0;
    cell.onClick.add([&] { ++clicks; });
    frame();
    const Vec2 start = at({-100, 0});  // the cell's centre on screen
    ASSERT_EQ(ui.topmostAt(start)->name, "cell");

    // A small wobble stays a click.
    input.scriptTouch(0, TouchPhase::Began, start);
    frame();
    input.scriptTouch(0, TouchPhase::Moved, start + Vec2(-6, 3));
    frame();
    input.scriptTouch(0, TouchPhase::Ended, start + Vec2(-6, 3));
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pager.log.empty());
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, 0);

    // A real drag from the button reaches the scroll view and the pager beside it.
    input.scriptTouch(0, TouchPhase::Began, start);
    frame();
    EXPECT_TRUE(cell.isPressed());
    input.scriptTouch(0, TouchPhase::Moved, start + Vec2(-40, 0));
    frame();
    EXPECT_FALSE(cell.isPressed()) << "the drag takes the press away from the button";
    EXPECT_TRUE(scroll.dragging());
    EXPECT_NEAR(content.anchoredPosition().x, -40, 1e-3f);
    input.scriptTouch(0, TouchPhase::Moved, start + Vec2(-240, 0));
    frame();
    EXPECT_NEAR(content.anchoredPosition().x, -240, 1e-3f);
    // The release frame moves again: the end comes without a drag notification.
    input.scriptTouch(0, TouchPhase::Ended, start + Vec2(-300, 0));
    frame();
    EXPECT_EQ(clicks, 1) << "a drag cancels the click";
    EXPECT_EQ(pager.log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_EQ(pager.lastDrag, start + Vec2(-240, 0));
    EXPECT_EQ(pager.endPosition, start + Vec2(-300, 0));
    EXPECT_FALSE(scroll.dragging());

    // Clamped: dragging far past the end stops at the last page.
    input.scriptTouch(0, TouchPhase::Began, start);
    frame();
    input.scriptTouch(0, TouchPhase::Moved, start + Vec2(-5000, 0));
    frame();
    input.scriptTouch(0, TouchPhase::Ended, start + Vec2(-5000, 0));
    frame();
    EXPECT_NEAR(content.anchoredPosition().x, -2000, 1e-2f);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1.0f, 1e-5f);
}

TEST_F(UiFixture, DragThresholdScalesWithTheCanvas) {
    input.setScreenSize(720, 1280);
    SceneObject& canvas = makeCanvas();
    auto& view = box(canvas, "view", {0, 0}, {1000, 600});
    view.object().add<Image>();
    DragProbe& probe = view.object().add<DragProbe>();
    frame();
    EXPECT_NEAR(ui.dragThresholdPixels(&view.object()), 10.0f * 720 / 1080, 1e-4f);
    const Vec2 c(360, 640);
    input.scriptTouch(0, TouchPhase::Began, c);
    frame();
    input.scriptTouch(0, TouchPhase::Moved, c + Vec2(6, 0));
    frame();
    EXPECT_TRUE(probe.log.empty());
    input.scriptTouch(0, TouchPhase::Moved, c + Vec2(7, 0));
    frame();
    EXPECT_EQ(probe.log, (std::vector<std::string>{"begin", "drag"}));
}

TEST_F(UiFixture, OverElementHoldsForThePressAndLiftFramesAndForLatchedTicks) {
    SceneObject& canvas = makeCanvas();
    SceneObject& startPanel = box(canvas, "StartUI", {0, 0}, {1080, 1920}).object();
    Button& play = buttonBox(startPanel, "play", {0, 0}, {400, 200});
    play.onClick.add([&] { startPanel.setActive(false); });  // the click hides what was under the finger
    OverProbe& probe = scene().createObject("probe").add<OverProbe>();
    frame();

    // Slow motion: the tap falls in frames without a physics tick.
    Time::setScale(0.2f);
    auto runToTick = [&] {
        const std::size_t n = probe.ticks.size();
        for (int i = 0; i < 100 && probe.ticks.size() == n; ++i) frame();
    };
    runToTick();
    const std::size_t t0 = probe.ticks.size(), f0 = probe.frames.size();
    input.scriptTouch(0, TouchPhase::Began, at({0, 0}));
    input.scriptTouch(0, TouchPhase::Ended, at({0, 0}));
    frame();
    frame();
    EXPECT_FALSE(startPanel.activeSelf()) << "the tap clicked";
    ASSERT_GE(probe.frames.size(), f0 + 2);
    EXPECT_EQ(probe.frames[f0], "B+");
    EXPECT_EQ(probe.frames[f0 + 1], "E+") << "still over the element in the frame it was lifted";
    runToTick();
    runToTick();
    ASSERT_GE(probe.ticks.size(), t0 + 2);
    EXPECT_EQ(probe.ticks[t0], "B+") << "ticks get the answer of the frame the press happened in";
    EXPECT_EQ(probe.ticks[t0 + 1], "E+");
    EXPECT_FALSE(ui.topmostAt(at({0, 0}))) << "while a live test now finds nothing";

    // A press beside any element is not over one.
    Time::setScale(1);
    input.scriptTouch(1, TouchPhase::Began, at({0, 0}));
    frame();
    EXPECT_EQ(probe.frames.back(), "B-");
    EXPECT_FALSE(Ui::isPointerOverElement(7)) << "a finger that is not down";
}

TEST_F(UiFixture, MouseOverElementAndRaycastForTheLayerTest) {
    SceneObject& canvas = makeCanvas();
    imageBox(canvas, "bar", {0, 800}, {1080, 300});
    frame();
    input.scriptMouseMove(at({0, 800}));
    frame();
    EXPECT_TRUE(Ui::isPointerOverElement());
    input.scriptMouseMove(at({0, 0}));
    frame();
    EXPECT_FALSE(Ui::isPointerOverElement());
    std::vector<UiHit> hits;
    Ui::raycastAll(at({0, 800}), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object->layer, kUiLayer);
}

// A held mouse button keeps the answer of the frame start, whatever the frame then changes;
// a mouse at rest is only tested when asked about.
TEST_F(UiFixture, AHeldMouseKeepsTheFrameStartAnswerAndAMouseAtRestIsTestedWhenAsked) {
    SceneObject& canvas = makeCanvas();
    SceneObject& panel = imageBox(canvas, "panel", {0, 0}, {400, 400}).object();
    RectTransform& other = box(canvas, "other", {300, 300}, {10, 10});
    bool hide = false;
    std::vector<bool> answers;
    scene().createObject("hider").add<FrameCall>().call = [&] {
        if (hide) panel.setActive(false);
    };
    scene().createObject("asker").add<FrameCall>().call = [&] { answers.push_back(Ui::isPointerOverElement()); };
    input.scriptMouseMove(at({0, 0}));
    frame();
    EXPECT_TRUE(answers.back()) << "at rest over the panel";

    hide = true;
    other.transform().translate({1, 0, 0});  // a layout pass at the frame start: hit tests afresh
    input.scriptMouse(0, true, at({0, 0}));
    frame();
    EXPECT_TRUE(answers.back()) << "pressed over the panel in this frame, before it was hidden";
    frame();
    EXPECT_FALSE(answers.back()) << "held over nothing";
    input.scriptMouse(0, false, at({0, 0}));
    frame();

    hide = false;
    panel.setActive(true);
    frame();
    EXPECT_TRUE(answers.back());
    hide = true;
    frame();
    frame();
    EXPECT_FALSE(answers.back()) << "at rest over nothing";
}

}  // namespace
}  // namespace puff
