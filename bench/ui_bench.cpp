// Cost of the UI on a full screen: a shop of three pages of twelve cells (icon, price,
// button) in a scroll view with a bar, a header and a tab row, at 720x1280. Measures one
// whole engine frame (input, layout twice, pointer processing), building the draw list, and
// one ray cast.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace puff;

// The benchmarks in this program all work on this scene, which the constructor builds in full. The
// order of the members matters: they are constructed top to bottom, and `input` and `ui` both take
// `engine`, so it has to come first and be destroyed last.
struct Shop {
    Engine engine;
    Input input{engine, 720, 1280};
    UiSystem ui;
    int elements = 0;
    RectTransform* title = nullptr;

    // Creates a child of `parent` on the UI layer and returns its rectangle, so that a caller can
    // go on through `object()` to add an Image, Text or Button. Each call counts one element; the
    // canvas is created without it and is not counted. The whole shop comes to 123, of which 108
    // are the 36 cells with an icon and a price each.
    RectTransform& add(SceneObject& parent, const std::string& name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size) {
        SceneObject& o = engine.scene().createObject(name, &parent.transform());
        o.layer = kUiLayer;
        auto& rt = o.add<RectTransform>();
        rt.setAnchors(aMin, aMax);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        ++elements;
        return rt;
    }

    explicit Shop(UiConfig config = {}) : ui(engine, config) {
        SceneObject& canvas = engine.scene().createObject("Canvas");
        canvas.add<RectTransform>();
        canvas.add<Canvas>();
        add(canvas, "bg", {0, 0}, {1, 1}, {0, 0}, {0, 0}).object().add<Image>().setSprite("shop_bg");
        auto& title = add(canvas, "title", {0, 1}, {1, 1}, {0, -100}, {0, 120}).object().add<Text>();
        // The local `title` is the Text and hides the member of the same name, hence `this->`.
        this->title = title.rectTransform();
        title.setText("Skins");
        title.fontSize = 72;
        title.outline = true;
        for (int t = 0; t < 3; ++t) {
            // The three tabs sit at x = -340, 0 and 340; being 320 wide, they leave gaps of 20.
            auto& tab = add(canvas, "tab", {0.5f, 1}, {0.5f, 1}, {-340.0f + 340.0f * t, -260}, {320, 100});
            tab.object().add<Image>().cornerRadius = 20;
            tab.object().add<Button>();
            add(tab.object(), "label", {0, 0}, {1, 1}, {0, 0}, {0, 0}).object().add<Text>().setText("Common");
        }
        auto& view = add(canvas, "view", {0, 0}, {1, 1}, {0, -60}, {-80, -520});
        view.object().add<Image>().setColor({1, 1, 1, 0.2f});
        view.object().add<RectMask>();
        auto& scroll = view.object().add<ScrollRect>();
        // The horizontal anchors run from 0 to 3, which makes the content three views wide. Each
        // page then takes a third of it, one view's width.
        auto& content = add(view.object(), "content", {0, 0}, {3, 1}, {0, 0}, {0, 0});
        scroll.content = Ref<RectTransform>(&content);
        scroll.vertical = false;
        for (int p = 0; p < 3; ++p) {
            // Dividing by a float keeps the fractions: page 1 spans 1/3 to 2/3, where integer
            // division would give 0 for every `a`.
            const float a = p / 3.0f, b = (p + 1) / 3.0f;
            auto& page = add(content.object(), "page", {a, 0}, {b, 1}, {0, 0}, {0, 0});
            auto& grid = page.object().add<GridLayout>();
            // Three columns of 300 with gaps of 30 take 960 across, and the twelve cells make four
            // rows, 1290 high.
            grid.cellSize = {300, 300};
            grid.spacing = {30, 30};
            grid.columns = 3;
            grid.childAlignment = TextAnchor::UpperCenter;
            for (int c = 0; c < 12; ++c) {
                auto& cell = add(page.object(), "cell", {0, 1}, {0, 1}, {0, 0}, {300, 300});
                cell.object().add<Image>().setSprite("frame");
                cell.object().add<Button>().pressedScale = 0.95f;
                // Sprite names run from skin0 to skin11 and repeat on each page, so 36 icons use
                // 12 names.
                add(cell.object(), "icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {200, 200})
                    .object()
                    .add<Image>()
                    .setSprite("skin" + std::to_string(c));
                auto& price = add(cell.object(), "price", {0, 0}, {1, 0}, {0, 30}, {0, 60}).object().add<Text>();
                // Prices run from 250 to 3000, so the labels have three or four digits.
                price.setText(std::to_string(250 * (c + 1)));
                price.alignment = TextAnchor::MiddleCenter;
            }
        }
        auto& bar = add(canvas, "bar", {0, 0}, {1, 0}, {0, 150}, {-200, 30});
        bar.object().add<Image>();
        auto& sb = bar.object().add<Scrollbar>();
        sb.handleRect = Ref<RectTransform>(&add(bar.object(), "handle", {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}));
        sb.handleRect->object().add<Image>();
        scroll.setHorizontalScrollbar(&sb);
        // One frame runs before any timing starts. The draw list and ray cast benchmarks run no
        // frame of their own, so this is the only one their scene gets.
        engine.frame(1.0 / 60.0);
    }
};

void BM_UiFrame(benchmark::State& state) {
    Shop shop;
    // The shop is built outside the loop and so is not timed. Nothing in the scene is changed
    // between these frames.
    for (auto _ : state) shop.engine.frame(1.0 / 60.0);
    state.counters["elements"] = shop.elements;
}
BENCHMARK(BM_UiFrame);

// A frame in which one element moves (a tween on the title) while the mouse rests over a
// cell: the layout pass and the hover test run every frame. Arg 0: passes lay out what
// changed; 1: every tree on every pass, as before.
void BM_UiFrameOneElementMoving(benchmark::State& state) {
    // Argument 0 turns `incrementalLayout` on and argument 1 turns it off.
    Shop shop({.incrementalLayout = state.range(0) == 0});
    shop.input.scriptMouseMove({200, 700});
    // This untimed frame comes after the scripted mouse move, so the pointer's arrival is not part
    // of the measurement.
    shop.engine.frame(1.0 / 60.0);
    float dx = 1;
    for (auto _ : state) {
        shop.title->transform().translate({dx, 0, 0});
        // The step alternates between 1 and -1, so the title swings between two places and does
        // not drift away, however many iterations are run.
        dx = -dx;
        shop.engine.frame(1.0 / 60.0);
    }
    // This is the count as read after the loop, not divided by the iterations, so runs of
    // different lengths do not compare directly.
    state.counters["full_passes"] = static_cast<double>(shop.ui.fullLayoutPasses());
}
BENCHMARK(BM_UiFrameOneElementMoving)->Arg(0)->Arg(1);

void BM_UiDrawList(benchmark::State& state) {
    Shop shop;
    UiDrawList list;
    for (auto _ : state) {
        // No frame runs in between, so each build starts from the same unchanged scene.
        shop.ui.buildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiDrawList);

void BM_UiRaycast(benchmark::State& state) {
    Shop shop;
    std::vector<UiHit> hits;
    for (auto _ : state) {
        // The point is the centre of the 720x1280 screen.
        shop.ui.raycastAll({360, 640}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycast);

}  // namespace

// Expands to `main`, which must be a global function and therefore stands outside the unnamed
// namespace.
BENCHMARK_MAIN();
