// Canvas scaling, anchors and pivots at several window sizes, and the link between a rect
// transform and the object's Transform.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/template.h"
#include "platform/ui/grid_layout.h"
#include "tests/ui/ui_fixture.h"

namespace puff {
namespace {

using test::UiFixture;

// Checks where layout puts elements on the screen and when it runs at all. Most tests build a
// small tree on the fixture's 1080x1920 screen, run a frame and compare screen rectangles, given
// by their bottom-left corner and size in pixels with y upwards, against values worked out by
// hand. Others read positions straight after a setter, before any frame, since those must already
// be right. The last group counts layout passes: none for an untouched tree, at least one after a
// change, then none again.
void expectRect(const UiRect& r, Vec2 min, Vec2 size, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 0.05f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.05f) << what;
    EXPECT_NEAR(r.size.x, size.x, 0.05f) << what;
    EXPECT_NEAR(r.size.y, size.y, 0.05f) << what;
}

struct WindowSize {
    int w, h;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AnchorMaths : public UiFixture, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(AnchorMaths, ElementsKeepTheirAnchorsAtEveryWindowSize) {
    const auto [W, H] = GetParam();
    // Set before the canvas exists, so the first pass already works with this size.
    input.setScreenSize(W, H);
    SceneObject& canvas = makeCanvas();
    // Top-left badge, a panel stretched with 10-unit margins, a bottom-centre bar, and a
    // box hanging off the panel's right edge.
    auto& badge = element(canvas, "badge", {0, 1}, {0, 1}, {20, -30}, {200, 100}, {0, 1});
    auto& panel = element(canvas, "panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.setOffsetMin({10, 10});
    panel.setOffsetMax({-10, -10});
    auto& bar = element(canvas, "bar", {0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 80}, {0.5f, 0});
    auto& tab = element(panel.object(), "tab", {1, 0.5f}, {1, 0.5f}, {-5, 0}, {100, 40}, {1, 0.5f});
    frame();

    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    // The default match is expected to give the geometric mean of the two ratios: for 1280x720
    // they are 1.185 and 0.375, so the scale is 0.667.
    const float s = std::sqrt(fw / 1080.0f * (fh / 1920.0f));  // halfway between width and height match
    EXPECT_NEAR(canvas.get<Canvas>()->scaleFactor(), s, 1e-4f);
    // The badge hangs from the top-left corner by its own top-left pivot: its top is 30 units down
    // and it is 100 tall, so its bottom edge lies 130 units below the screen's top.
    expectRect(badge.screenRect(), {20 * s, fh - 130 * s}, {200 * s, 100 * s}, "badge");
    expectRect(panel.screenRect(), {10 * s, 10 * s}, {fw - 20 * s, fh - 20 * s}, "panel");
    expectRect(bar.screenRect(), {fw / 2 - 150 * s, 50 * s}, {300 * s, 80 * s}, "bar");
    // The panel's right edge is 10 units inside the screen and the tab ends 5 units further in;
    // with its width of 100 it starts 115 units from the screen's right edge.
    expectRect(tab.screenRect(), {fw - 115 * s, fh / 2 - 20 * s}, {100 * s, 40 * s}, "tab");
    // size() is in canvas units, not pixels: at 1280x720 the canvas is 1920 units wide, so the
    // panel has 1900.
    EXPECT_NEAR(panel.size().x, fw / s - 20, 0.05f);

    // The same tree follows a resize to portrait 720x1280.
    input.setScreenSize(720, 1280);
    frame();
    // Both ratios are 2/3 at this size, so the scale is the same whatever the match.
    const float s2 = 720.0f / 1080.0f;
    expectRect(badge.screenRect(), {20 * s2, 1280 - 130 * s2}, {200 * s2, 100 * s2}, "badge after resize");
    expectRect(tab.screenRect(), {720 - 115 * s2, 640 - 20 * s2}, {100 * s2, 40 * s2}, "tab after resize");
}

INSTANTIATE_TEST_SUITE_P(Windows, AnchorMaths,
                         ::testing::Values(WindowSize{720, 1280}, WindowSize{1080, 1920}, WindowSize{1280, 720},
                                           WindowSize{1080, 2400}),
                         [](const auto& info) {
                             // Gives names such as 720x1280; gtest accepts only letters, digits
                             // and underscores here.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(CanvasScale, MatchBlendsWidthAndHeight) {
    const Vec2 ref(1080, 1920);
    // The width is twice the reference and the height equal to it: match 0 follows the width (2),
    // match 1 the height (1), and 0.5 gives the square root of 2 * 1 rather than the average 1.5.
    EXPECT_FLOAT_EQ(Canvas::scaleFor({2160, 1920}, ref, 0), 2.0f);
    EXPECT_FLOAT_EQ(Canvas::scaleFor({2160, 1920}, ref, 1), 1.0f);
    EXPECT_NEAR(Canvas::scaleFor({2160, 1920}, ref, 0.5f), std::sqrt(2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(Canvas::scaleFor({0, 0}, ref, 0.5f), 1.0f) << "a minimised window must not give 0 or infinity";
    // For a NaN match only a finite scale is required, not a particular one.
    EXPECT_TRUE(std::isfinite(Canvas::scaleFor({720, 1280}, ref, NAN)));
}

TEST_F(UiFixture, MovesThroughTheTransformBecomeTheAnchoredPosition) {
    SceneObject& canvas = makeCanvas();
    auto& coin = element(canvas, "coin", {1, 1}, {1, 1}, {-100, -100}, {50, 50});
    frame();
    // position() is the pivot, here the coin's centre: 1080 - 100 and 1920 - 100.
    EXPECT_NEAR(coin.transform().position().x, 980, 1e-3f);
    EXPECT_NEAR(coin.transform().position().y, 1820, 1e-3f);

    // A tween or game code moves it in world space (screen pixels).
    coin.transform().setPosition({500, 1500, 0});
    // Read with no frame in between: the anchored position must follow the Transform at once,
    // giving -580 and -420 from the top-right corner.
    EXPECT_NEAR(coin.anchoredPosition().x, 500 - 1080, 1e-3f);
    EXPECT_NEAR(coin.anchoredPosition().y, 1500 - 1920, 1e-3f);
    frame();
    EXPECT_NEAR(coin.transform().position().x, 500, 1e-3f) << "layout must not undo the move";

    // It stays at its new offset from the top-right corner when the window changes.
    input.setScreenSize(720, 1280);
    frame();
    const float s = 720.0f / 1080.0f;
    // The offset is kept in canvas units and scaled by 2/3: x is 720 - 386.7 = 333.3 and y is 1280
    // - 280 = 1000.
    EXPECT_NEAR(coin.transform().position().x, 720 + (500 - 1080) * s, 1e-2f);
    EXPECT_NEAR(coin.transform().position().y, 1280 + (1500 - 1920) * s, 1e-2f);

    // Offsets: a bottom edge raised (a banner below), the top edge kept.
    auto& panel = element(canvas, "panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Passing the current x back leaves the left edge alone and raises only the bottom one.
    panel.setOffsetMin({panel.offsetMin().x, 150});
    EXPECT_NEAR(panel.offsetMax().y, 0, 1e-4f);
    // The screen is 1280 pixels high by now, but at scale 2/3 the canvas still measures 1920
    // units, so 1770 remain. No frame has run since the panel was made.
    EXPECT_NEAR(panel.rect().size.y, 1920 - 150, 1e-3f);
}

TEST_F(UiFixture, CopiesArePlacedByAnchorsUnlessMovedBeforeTheyShow) {
    SceneObject& canvas = makeCanvas();
    Template tpl("coin");
    // The prototype belongs to the template; its rect's settings reach the scene through the
    // copies.
    SceneObject& proto = tpl.makeObject("coin", nullptr);
    auto& prt = proto.add<RectTransform>();
    prt.setAnchors({0, 0}, {0, 0});
    prt.setAnchoredPosition({100, 200});
    prt.setSizeDelta({40, 40});

    SceneObject& a = scene().instantiate(tpl, &canvas.transform());
    EXPECT_NEAR(a.transform().position().x, 100, 1e-3f) << "placed at once, before any layout pass";
    EXPECT_NEAR(a.transform().position().y, 200, 1e-3f);
    // The copy has not been through a layout pass yet. Its first one must keep this position and
    // not return it to the anchored 100, 200.
    a.transform().setPosition({700, 900, 0});  // straight after the copy, as a coin flight does
    frame();
    EXPECT_NEAR(a.transform().position().x, 700, 1e-3f);

    // Under an inactive panel: moved through its Transform, then shown.
    SceneObject& hidden = scene().createObject("hidden", &canvas.transform());
    hidden.add<RectTransform>().stretchToParent();
    // Switched off before the copy is made, so the copy is inactive when it is moved and gets its
    // first frame as a visible element only afterwards.
    hidden.setActive(false);
    SceneObject& b = scene().instantiate(tpl, &hidden.transform());
    b.transform().setPosition({300, 400, 0});
    hidden.setActive(true);
    frame();
    EXPECT_NEAR(b.transform().position().x, 300, 1e-3f);
    EXPECT_NEAR(b.transform().position().y, 400, 1e-3f);
    // The panel fills the canvas and the scale is 1, so the offset from its bottom-left corner
    // equals the screen position.
    EXPECT_NEAR(b.get<RectTransform>()->anchoredPosition().x, 300, 1e-3f);
}

TEST_F(UiFixture, GridPlacesActiveChildrenRowByRow) {
    SceneObject& canvas = makeCanvas();
    auto& grid = element(canvas, "grid", {0, 1}, {0, 1}, {0, 0}, {420, 400}, {0, 1});
    auto& g = grid.object().add<GridLayout>();
    g.cellSize = {100, 50};
    g.spacing = {10, 20};
    // In the order left, right, top, bottom: 420 - 5 - 5 leaves 410 for the columns, and the first
    // row starts 8 below the top.
    g.padding = {5, 5, 8, 0};
    g.childAlignment = TextAnchor::UpperCenter;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(&box(grid.object(), "cell" + std::to_string(i), {0, 0}, {10, 10}));
    cells[2]->object().setActive(false);  // skipped: the rest close up
    frame();
    EXPECT_EQ(g.columnCount(), 3);  // (410 + 10) / 110
    // Block of 3 columns is 320 wide in 410 of room: 45 on each side, after the left padding.
    const float left = 5 + 45;
    const UiRect r0 = cells[0]->screenRect(), r3 = cells[3]->screenRect(), r4 = cells[4]->screenRect();
    expectRect(r0, {left, 1920 - 8 - 50}, {100, 50}, "first cell");
    expectRect(cells[1]->screenRect(), {left + 110, 1920 - 58}, {100, 50}, "second cell");
    expectRect(r3, {left + 220, 1920 - 58}, {100, 50}, "third visible cell");
    // The second row holds only two cells and still starts at the block's left edge: the alignment
    // centres the block as a whole, not each row. A row lies 50 + 20 = 70 below the one before.
    expectRect(r4, {left, 1920 - 8 - 50 - 70}, {100, 50}, "second row");
    g.columns = 1;
    frame();
    // The second cell's bottom is 8 + 50 + 20 + 50 = 128 below the top, and the single column is
    // centred in the 410 of room.
    expectRect(cells[1]->screenRect(), {5 + (410 - 100) * 0.5f, 1920 - 128}, {100, 50}, "one column");
}

// A tree that nothing touches is not laid out again; each kind of change brings a pass, and
// the result is the one a pass every frame would give.
struct LayoutTree : UiFixture {
    SceneObject* canvas = nullptr;
    RectTransform* badge = nullptr;
    GridLayout* grid = nullptr;
    std::vector<RectTransform*> cells;
    Image* target = nullptr;

    // Each test calls this itself. It ends with two frames, so the first placement and the mouse
    // move are done before a test reads the pass count.
    void build() {
        canvas = &makeCanvas();
        badge = &element(*canvas, "badge", {0, 1}, {0, 1}, {20, -30}, {200, 100}, {0, 1});
        auto& g = element(*canvas, "grid", {0, 0}, {0, 0}, {0, 0}, {330, 400}, {0, 0});
        grid = &g.object().add<GridLayout>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 10};
        for (int i = 0; i < 3; ++i) cells.push_back(&box(g.object(), "cell" + std::to_string(i), {0, 0}, {10, 10}));
        // The only Image in the tree, placed under the mouse: once it stops being a hit target,
        // the pointer is over nothing.
        target = &imageBox(*canvas, "target", {0, 0}, {200, 200});
        input.scriptMouseMove(at({0, 0}));
        frame();
        frame();
    }
};

// One case of LayoutSkip: change runs between two frames and check after the next. Both are plain
// function pointers, so their lambdas can capture nothing and reach the tree through the argument.
struct LayoutChange {
    const char* name;
    void (*change)(LayoutTree&);
    void (*check)(LayoutTree&);
};
// gtest finds this by its name and argument type, and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const LayoutChange& c, std::ostream* os) { *os << c.name; }

class LayoutSkip : public LayoutTree, public ::testing::WithParamInterface<LayoutChange> {};

TEST_F(LayoutTree, AnUntouchedTreeIsNotLaidOutAgain) {
    build();
    // Read after build(), so the ten frames below must add nothing to it.
    const long passes = ui.layoutPasses();
    EXPECT_TRUE(ui.isPointerOverElement());
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(ui.layoutPasses(), passes);
    EXPECT_TRUE(ui.isPointerOverElement()) << "the resting mouse keeps its answer";
    expectRect(badge->screenRect(), {20, 1920 - 130}, {200, 100}, "badge");
}

TEST_P(LayoutSkip, EachChangeBringsAPass) {
    build();
    const long passes = ui.layoutPasses();
    GetParam().change(*this);
    frame();
    // More than one pass is allowed for a change; what counts is that one comes within this single
    // frame.
    EXPECT_GT(ui.layoutPasses(), passes);
    GetParam().check(*this);
    const long after = ui.layoutPasses();
    // Two further idle frames catch a change that would stay marked as new and bring a pass every
    // frame.
    frame();
    frame();
    EXPECT_EQ(ui.layoutPasses(), after) << "and then it settles";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutSkip,
    ::testing::Values(
        LayoutChange{"element moved through its transform",
                     [](LayoutTree& t) {
                         // At scale 1 ten pixels are ten units, so the anchored x goes from 20 to
                         // 30.
                         t.badge->transform().translate({10, 0, 0});
                     },
                     [](LayoutTree& t) { EXPECT_NEAR(t.badge->anchoredPosition().x, 30, 1e-3f); }},
        LayoutChange{"size changed",
                     [](LayoutTree& t) {
                         t.badge->setSizeDelta({300, 100});
                     },
                     [](LayoutTree& t) {
                         expectRect(t.badge->screenRect(), {20, 1920 - 130}, {300, 100}, "badge");
                     }},
        LayoutChange{"canvas reference resolution",
                     [](LayoutTree& t) {
                         // Half the reference size doubles the scale in both directions, so the
                         // badge's 20 becomes 40 and its 130 becomes 260. The field is assigned
                         // directly, so no setter announces the change.
                         t.canvas->get<Canvas>()->referenceResolution = {540, 960};
                     },
                     [](LayoutTree& t) {
                         expectRect(t.badge->screenRect(), {40, 1920 - 260}, {400, 200}, "badge at scale 2");
                     }},
        LayoutChange{"screen resized", [](LayoutTree& t) { t.input.setScreenSize(720, 1280); },
                     [](LayoutTree& t) {
                         const float s = 720.0f / 1080.0f;
                         expectRect(t.badge->screenRect(), {20 * s, 1280 - 130 * s}, {200 * s, 100 * s}, "badge");
                     }},
        LayoutChange{"grid cell size",
                     [](LayoutTree& t) {
                         t.grid->cellSize = {150, 50};
                     },
                     [](LayoutTree& t) {
                         // Two cells of 150 and a gap of 10 take 310 of the 330 units; a third
                         // would need 470 and wraps. The grid sits at the screen's origin, so its
                         // top is at y 400 and the second row's bottom at 400 - 50 - 10 - 50 =
                         // 290.
                         expectRect(t.cells[1]->screenRect(), {160, 400 - 50}, {150, 50}, "second cell");
                         expectRect(t.cells[2]->screenRect(), {0, 400 - 110}, {150, 50}, "onto the next row");
                     }},
        LayoutChange{"grid cell switched off", [](LayoutTree& t) { t.cells[0]->object().setActive(false); },
                     [](LayoutTree& t) {
                         // The second cell takes the place of the one switched off, at the left of
                         // the first row.
                         expectRect(t.cells[1]->screenRect(), {0, 400 - 50}, {100, 50}, "moved up");
                     }},
        LayoutChange{"graphic no longer a hit target", [](LayoutTree& t) { t.target->setRaycastTarget(false); },
                     [](LayoutTree& t) { EXPECT_FALSE(t.ui.isPointerOverElement()); }},
        LayoutChange{"graphic switched off", [](LayoutTree& t) { t.target->setEnabled(false); },
                     [](LayoutTree& t) { EXPECT_FALSE(t.ui.isPointerOverElement()); }}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in these names. Only spaces are
        // replaced, so a new case must not have other punctuation in its name, and its name must
        // be unique.
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

}  // namespace
}  // namespace puff
