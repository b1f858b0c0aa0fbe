// Layout passes that lay out only what changed must leave every element exactly where passes
// over the whole trees leave it. The same seeded script of changes (moves, sizes, anchors,
// pivots, re-parenting, switching on and off, grids, canvases, the screen, new and destroyed
// elements and rects) runs once with each kind of pass; after every frame the two runs must agree on
// every element to the bit, and on what the pointer is over.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace puff {
namespace {

// Replays one seeded script of random UI changes on two separate engines, first with full layout
// passes and then with incremental ones, and compares the outcome frame by frame. Scenario builds
// a fixed tree; each step applies up to three changes, runs one engine frame and records what it
// finds in a Frame. The test keeps the Frames of the full run and holds the incremental run
// against them. This works only while both runs draw the same random numbers in the same order, so
// the changes are recorded too and compared before the values.
struct Frame {
    std::vector<std::uint32_t> state;  // float bits and flags, element by element
    std::vector<std::string> names;    // which element each run of values belongs to
    // Index in state where each object's run begins. Runs differ in length (1 value for a
    // destroyed object, 10 without a rect, 22 with one), so a position can't be worked out from
    // the object's index.
    std::vector<std::size_t> starts;
    std::string changes;
};

struct Scenario {
    Engine engine;
    Input input{engine, 1080, 1920};
    UiSystem ui;
    std::mt19937 rng;
    // Entries are never removed: a dead object still takes its place in each Frame, so an object
    // keeps one index for the whole run.
    std::vector<Ref<SceneObject>> objects;  // everything made, in order; some die
    std::vector<Ref<GridLayout>> grids;
    // In the order build() adds them: 0 is canvasA, 1 the nested canvas, 2 canvasB. change()
    // relies on these indices.
    std::vector<Ref<Canvas>> canvases;
    int made = 0;

    // build() draws no random numbers, so every seed starts from the same tree and differs only in
    // its changes.
    Scenario(bool incremental, unsigned seed) : ui(engine, UiConfig{.incrementalLayout = incremental}), rng(seed) {
        build();
    }

    // n must be above zero, since a remainder by zero is undefined. A plain remainder also gives
    // the same result with every standard library, which std::uniform_int_distribution does not
    // promise.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // Both ends can come up: the draw has 1001 even steps, so num(0, 1) moves by about 0.001 and
    // can return exactly 0 or 1.
    float num(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 1001) / 1000.0f; }
    // The braces fix the order of the two draws: x first, then y.
    Vec2 vec(float lo, float hi) { return {num(lo, hi), num(lo, hi)}; }

    SceneObject& object(SceneObject* parent, const std::string& name) {
        // The running number keeps names apart (the first cell is "cell#5"), because the Frames
        // compare the element under the pointer by its name.
        SceneObject& o =
            engine.scene().createObject(name + "#" + std::to_string(made++), parent ? &parent->transform() : nullptr);
        o.layer = kUiLayer;
        objects.emplace_back(&o);
        return o;
    }
    RectTransform& element(SceneObject* parent, const std::string& name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size,
                           Vec2 pivot = Vec2(0.5f)) {
        auto& rt = object(parent, name).add<RectTransform>();
        rt.setAnchors(aMin, aMax);
        rt.setPivot(pivot);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        return rt;
    }

    void build() {
        SceneObject& a = object(nullptr, "canvasA");
        a.add<RectTransform>();
        canvases.emplace_back(&a.add<Canvas>());
        auto& panel = element(&a, "panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        panel.setOffsetMin({20, 150});
        panel.setOffsetMax({-20, -40});
        panel.object().add<Image>();
        auto& header = element(&panel.object(), "header", {0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1});
        element(&header.object(), "title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {400, 80}).object().add<Image>();
        for (int k = 0; k < 2; ++k) {
            // The first page takes the left half of the panel (x anchors 0 to 0.5), the second the
            // right half (0.5 to 1), each 10 units narrower than its half.
            auto& page = element(&panel.object(), "page", {0.5f * k, 0}, {0.5f * k + 0.5f, 0.7f}, {0, 0}, {-10, 0});
            auto& g = page.object().add<GridLayout>();
            g.cellSize = {180, 200};
            g.spacing = {12, 16};
            g.columns = k;  // as many as fit, then one
            g.childAlignment = k ? TextAnchor::UpperCenter : TextAnchor::MiddleLeft;
            grids.emplace_back(&g);
            for (int c = 0; c < 5; ++c) {
                auto& cell = element(&page.object(), "cell", {0, 0}, {0, 0}, {0, 0}, {10, 10});
                cell.object().add<Image>();
                element(&cell.object(), "icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {120, 120});
                element(&cell.object(), "price", {0, 0}, {1, 0}, {0, 20}, {-20, 40}, {0.5f, 0});
            }
        }
        // An object without a rect between a panel and its elements: they lie in an empty
        // rectangle at its origin.
        SceneObject& holder = object(&panel.object(), "holder");
        element(&holder, "loose", {0, 0}, {1, 1}, {30, 30}, {50, 50}).object().add<Image>();
        element(&a, "badge", {0, 1}, {0, 1}, {20, -30}, {200, 100}, {0, 1}).object().add<Image>();
        auto& nested = element(&a, "nested", {1, 0}, {1, 0}, {-200, 200}, {300, 300});
        auto& nc = nested.object().add<Canvas>();
        nc.overrideSorting = true;
        nc.sortOrder = 2;
        canvases.emplace_back(&nc);
        element(&nested.object(), "inner", {0, 0}, {1, 1}, {0, 0}, {-40, -40}).object().add<Image>();

        // A canvas without a rect of its own.
        SceneObject& b = object(nullptr, "canvasB");
        auto& cb = b.add<Canvas>();
        cb.sortOrder = 1;
        canvases.emplace_back(&cb);
        auto& bar = element(&b, "bar", {0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 40}, {0.5f, 0});
        element(&bar.object(), "fill", {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}, {0, 0.5f}).object().add<Image>();

        // Rects under no canvas: no pass lays them out.
        auto& orphan = element(nullptr, "orphan", {0, 0}, {1, 1}, {5, 5}, {100, 100});
        element(&orphan.object(), "orphanChild", {1, 1}, {1, 1}, {0, 0}, {10, 10});
    }

    std::vector<SceneObject*> live(bool rectsOnly) {
        std::vector<SceneObject*> out;
        // A Ref may still give an object that is already marked for destruction. Leaving it out
        // keeps a later change of the same step from picking it.
        for (auto& r : objects)
            if (SceneObject* o = r.get(); o && !o->destroying() && (!rectsOnly || o->get<RectTransform>()))
                out.push_back(o);
        return out;
    }
    bool isCanvas(SceneObject& o) { return o.get<Canvas>() != nullptr; }

    // One change, chosen at random; moves and settings are the most common, as in the game.
    std::string change() {
        // canvasB has no rect and so is never in this list; canvasA and the nested canvas are,
        // which is why some kinds below test for a canvas first.
        std::vector<SceneObject*> rects = live(true);
        if (rects.empty()) return "nothing left";
        SceneObject& o = *rects[pick(static_cast<int>(rects.size()))];
        RectTransform& rt = *o.get<RectTransform>();
        // Sixty equal chances, shared out by rising bounds: 0 to 15 translate, 16 to 18 set a
        // position, and so on up to 56 to 59, which change nothing. Moving a bound, or adding a
        // draw anywhere, gives every seed a different script, and seed 351 may then no longer
        // reach the case it is listed for.
        const int kind = pick(60);
        // Copied before the change, so that the label does not depend on an object which the
        // change may destroy.
        const std::string who = " " + o.name;
        if (kind < 16) {
            o.transform().translate(Vec3(vec(-40, 40), 0));
            return "translate" + who;
        }
        if (kind < 19) {
            o.transform().setPosition(Vec3(vec(0, 1000), 0));
            return "setPosition" + who;
        }
        if (kind < 25) {
            rt.setSizeDelta(vec(-50, 300));
            return "setSizeDelta" + who;
        }
        if (kind < 28) {
            const Vec2 lo = vec(0, 0.6f);
            // The lower anchor is at most 0.6 and the stretch at most 0.4, so the upper anchor is
            // never below the lower one and stays within about 1.
            rt.setAnchors(lo, pick(2) ? lo : lo + vec(0, 0.4f));  // a point or stretched
            return "setAnchors" + who;
        }
        if (kind < 30) {
            rt.setPivot(vec(0, 1));
            return "setPivot" + who;
        }
        if (kind < 34) {
            rt.setAnchoredPosition(vec(-200, 200));
            return "setAnchoredPosition" + who;
        }
        if (kind < 36) {
            if (pick(2)) rt.setOffsetMin(vec(-30, 60));
            else rt.setOffsetMax(vec(-60, 30));
            return "setOffset" + who;
        }
        if (kind < 38) {
            o.transform().setLocalScale(Vec3(num(0.5f, 1.5f), num(0.5f, 1.5f), 1));
            return "setLocalScale" + who;
        }
        if (kind < 39) {
            // One time in six the object becomes a root; otherwise its new parent is any live
            // rect, even one in another canvas or under none. A parent from below the object
            // itself is refused, as the hierarchy would close into a loop.
            SceneObject* to = pick(6) ? rects[pick(static_cast<int>(rects.size()))] : nullptr;
            const bool keepWorld = pick(2);
            if (to && to->transform().isChildOf(o.transform())) return "no re-parent";
            o.transform().setParent(to ? &to->transform() : nullptr, keepWorld);
            return "setParent" + who + " under " + (to ? to->name : "nothing");
        }
        if (kind < 41) {
            if (isCanvas(o)) return "no setActive";
            o.setActive(!o.activeSelf());
            return "setActive" + who;
        }
        if (kind < 42) {
            rt.setEnabled(!rt.enabled());
            return "rect setEnabled" + who;
        }
        if (kind < 44) {
            GridLayout* g = grids[pick(static_cast<int>(grids.size()))].get();
            if (!g) return "no grid";
            // These fields are assigned directly, unlike the rect's values, which go through
            // setters. Column counts run from 0 to 3, where 0 means as many as fit.
            switch (pick(5)) {
                case 0: g->cellSize = vec(60, 240); break;
                case 1: g->spacing = vec(0, 30); break;
                case 2: g->columns = pick(4); break;
                case 3: g->padding = Vec4(vec(0, 30), vec(0, 30)); break;
                default: g->childAlignment = static_cast<TextAnchor>(pick(9)); break;
            }
            return "grid settings";
        }
        if (kind < 45) {
            // The size drawn may be the current one, in which case the label still reads as a
            // screen change though nothing differs.
            static const int sizes[][2] = {{1080, 1920}, {720, 1280}, {1280, 720}, {1080, 2400}};
            const auto& s = sizes[pick(4)];
            input.setScreenSize(s[0], s[1]);
            return "screen " + std::to_string(s[0]) + "x" + std::to_string(s[1]);
        }
        if (kind < 46) {
            Canvas* c = canvases[pick(static_cast<int>(canvases.size()))].get();
            if (!c) return "no canvas";
            switch (pick(3)) {
                case 0: c->referenceResolution = vec(500, 1500); return "canvas resolution";
                case 1: c->matchWidthOrHeight = num(0, 1); return "canvas match";
                default: c->setEnabled(!c->enabled()); return "canvas setEnabled";
            }
        }
        if (kind < 47) {
            // Picks one of the two root canvases. For canvasB this is the one kind that moves it
            // directly, as it has no rect to be picked by.
            Canvas* c = canvases[pick(2) ? 0 : 2].get();
            if (!c) return "no canvas";
            c->transform().translate(Vec3(vec(-10, 10), 0));
            return "canvas moved";
        }
        if (kind < 49) {
            // A number is drawn only for objects that have an Image, so the draws used here depend
            // on which images exist. Should the two runs disagree on that, their scripts part from
            // here on.
            for (auto& r : objects)
                if (Image* im = r ? r->get<Image>() : nullptr; im && pick(3) == 0)
                    im->setRaycastTarget(!im->raycastTarget());
            return "raycast targets";
        }
        if (kind < 51) {
            // The order in which these four arguments are drawn is left to the compiler. Both runs
            // go through the same call, so they agree, but another compiler may play a different
            // script for the same seed. The anchors meet at 0.5 at the closest, so the upper one
            // is never below the lower.
            auto& e = element(&o, "new", vec(0, 0.5f), vec(0.5f, 1), vec(-20, 20), vec(0, 100));
            e.object().add<Image>();
            return "new element under" + who;
        }
        if (kind < 52) {
            if (isCanvas(o)) return "no destroy";
            engine.scene().destroy(o);
            return "destroy" + who;
        }
        if (kind < 55) {
            input.scriptMouseMove(vec(0, 1080));
            return "mouse moved";
        }
        if (kind < 56) {
            if (isCanvas(o)) return "no rect destroy";
            // Only the rect goes; the object and its children stay in the tree, so elements can
            // come to lie under an object without a rect, as under "holder".
            engine.scene().destroy(rt);
            return "rect destroyed" + who;
        }
        return "nothing";
    }

    // Comparing bits leaves no tolerance: 0 and -0 count as different, while a NaN equals another
    // with the same bits, which a float comparison would deny.
    void push(Frame& f, float v) { f.state.push_back(std::bit_cast<std::uint32_t>(v)); }
    void push(Frame& f, Vec2 v) {
        push(f, v.x);
        push(f, v.y);
    }
    void push(Frame& f, Vec3 v) {
        push(f, v.x);
        push(f, v.y);
        push(f, v.z);
    }

    Frame step() {
        Frame f;
        // A quarter of the frames get no change at all; the others get one to three before a
        // single engine frame, so one pass may have to follow several changes at once.
        const int n = pick(4) == 0 ? 0 : 1 + pick(3);
        for (int i = 0; i < n; ++i) f.changes += change() + "; ";
        engine.frame(1.0 / 60.0);
        for (auto& r : objects) {
            f.starts.push_back(f.state.size());
            SceneObject* o = r.get();
            f.names.push_back(o ? o->name : "(destroyed)");
            if (!o) {
                f.state.push_back(0);
                continue;
            }
            // 1 for an inactive object and 3 for an active one, so neither can be taken for the 0
            // of a destroyed object.
            f.state.push_back(1u + (o->activeInHierarchy() ? 2u : 0u));
            push(f, o->transform().localPosition());
            push(f, o->transform().position());
            push(f, o->transform().localScale());
            if (const RectTransform* rt = o->get<RectTransform>()) {
                const UiRect rect = rt->rect();
                push(f, rect.min);
                push(f, rect.size);
                push(f, rt->anchorMin());
                push(f, rt->anchorMax());
                push(f, rt->pivot());
                push(f, rt->sizeDelta());
            }
        }
        f.state.push_back(ui.isPointerOverElement() ? 1 : 0);
        const SceneObject* top = ui.topmostAt(input.pointerPosition());
        // Added after the loop, so names ends up one entry longer than starts and its last entry
        // is always the pointer's.
        f.names.push_back(top ? top->name : "(nothing)");
        return f;
    }
};

TEST(IncrementalLayout, EqualsFullPassesThroughSeededChanges) {
    // 351 once put a changed element's subtree under a changed element above its root canvas.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 351u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Frame> full;
        {
            // The inner block ends this engine's life before the incremental one is made; only the
            // recorded Frames outlive it.
            Scenario s(false, seed);
            for (int i = 0; i < 500; ++i) full.push_back(s.step());
            // Proves that the reference run is one: each of its passes must have been full.
            EXPECT_EQ(s.ui.fullLayoutPasses(), s.ui.layoutPasses());
        }
        Scenario s(true, seed);
        for (int i = 0; i < 500; ++i) {
            const Frame f = s.step();
            const Frame& want = full[static_cast<std::size_t>(i)];
            // Checked first, because values from different scripts can't be compared. The equal
            // sizes required next let one index serve both state vectors.
            ASSERT_EQ(f.changes, want.changes) << "the scripts went apart at frame " << i;
            ASSERT_EQ(f.state.size(), want.state.size()) << "frame " << i;
            if (f.state == want.state && f.names == want.names) continue;
            std::size_t at = 0;
            while (at < f.state.size() && f.state[at] == want.state[at]) ++at;
            std::string who = "the pointer";
            std::size_t from = 0;
            // starts only rises, so the last start not beyond the difference belongs to the run
            // that holds it.
            for (std::size_t k = 0; k < f.starts.size(); ++k)
                if (f.starts[k] <= at) {
                    who = f.names[k];
                    from = f.starts[k];
                }
            // The flags are stored as integers, so a differing flag prints as a tiny number, about
            // 4.2e-45 for a 3.
            const auto value = [](std::uint32_t bits) { return std::bit_cast<float>(bits); };
            // The value number counts within the element's run: 0 is the flag, 1 to 3 the local
            // position, 4 to 6 the world position, 7 to 9 the local scale, then pairs for rect
            // min, rect size, both anchors, pivot and size delta. Value 12, for example, is the
            // rect's width.
            FAIL() << "frame " << i << " after [" << f.changes << "]: " << who << " differs in value " << at - from
                   << " (" << value(f.state[at]) << " against " << value(want.state[at])
                   << "; the topmost under the pointer: " << f.names.back() << " against " << want.names.back() << ")";
        }
        // Many passes here only had moves and settings to follow: they must not all be full.
        EXPECT_LT(s.ui.fullLayoutPasses() * 3, s.ui.layoutPasses() * 2)
            << s.ui.fullLayoutPasses() << " of " << s.ui.layoutPasses();
    }
}

}  // namespace
}  // namespace puff
