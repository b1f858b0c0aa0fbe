// The bot's look-up of what it watches on screen: the same answer as a scan of the whole
// scene, kept without scanning it again, through objects made, destroyed, deactivated and
// components added to objects already there.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/autoplay_find.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace puffapp {
namespace {

using puff::Button;

TEST(FoundInScene, AnswersAsAWholeSceneScanDoesWhateverChanges) {
    puff::Engine engine;
    puff::Scene& s = engine.scene();
    FoundInScene<Button> found;
    auto same = [&](const char* when) { EXPECT_EQ(found.in(s), s.findAll<Button>()) << when; };
    same("empty");
    puff::SceneObject& a = s.createObject("a");
    a.add<Button>();
    same("one made");
    puff::SceneObject& b = s.createObject("b");
    same("an object without one");
    b.add<Button>();
    same("one added to an object already searched");
    s.createObject("c", &a.transform()).add<Button>();
    a.setActive(false);
    same("a tree deactivated");
    a.setActive(true);
    same("and active again");
    s.destroy(b);
    same("one being destroyed");
    engine.runFrames(1);
    same("after the destructions");
    const std::uint64_t list = s.listVersion(), components = s.componentsVersion();
    puff::SceneObject& d = s.createObject("d");
    EXPECT_EQ(s.listVersion(), list) << "an object made only extends the list";
    EXPECT_EQ(s.componentsVersion(), components);
    d.add<Button>();
    same("one more made");
    EXPECT_EQ(found.in(s).size(), 3u);
    // Copies arrive with their components: the search goes on from its place, also across
    // a compaction of the list, and starts again when its place is gone.
    const std::uint64_t components2 = s.componentsVersion();
    s.instantiate(d);
    same("a copy made");
    s.destroy(s.createObject("gone"));
    engine.runFrames(1);
    s.instantiate(d);
    EXPECT_EQ(s.componentsVersion(), components2) << "copies bring their components along";
    same("a copy made after a compaction");
    puff::SceneObject& last = s.instantiate(d);
    same("one more copy");
    s.destroy(last);
    engine.runFrames(1);
    s.instantiate(d);
    same("the last one searched destroyed");
    EXPECT_EQ(found.in(s).size(), 6u);
    puff::Engine other;
    EXPECT_NE(other.scene().listVersion(), s.listVersion()) << "no two scenes read the same";
    EXPECT_TRUE(found.in(other.scene()).empty()) << "another scene is searched anew";
}

// Components of other types joining objects already searched (a ragdoll's bodies, a burst's
// particles) change nothing, and the search goes on from its place; a T joining one does not
// slip past it, also when more joined since the last look than the scene remembers.
TEST(FoundInScene, SearchesAgainOnlyWhenWhatJoinedCouldBeOneOfItsOwn) {
    puff::Engine engine;
    puff::Scene& s = engine.scene();
    FoundInScene<Button> buttons;
    FoundInScene<puff::Selectable> selectables;  // matched up the base chain
    auto same = [&](const char* when) {
        EXPECT_EQ(buttons.in(s), s.findAll<Button>()) << when;
        EXPECT_EQ(selectables.in(s), s.findAll<puff::Selectable>()) << when;
    };
    puff::SceneObject& a = s.createObject("a");
    a.add<Button>();
    puff::SceneObject& b = s.createObject("b");
    same("first look");
    const std::size_t first = buttons.wholeSearches();
    b.add<puff::RectTransform>();
    same("another type joined an object searched");
    s.createObject("c").add<Button>();
    same("one made and given a T since the last look");
    EXPECT_EQ(buttons.wholeSearches(), first);
    EXPECT_EQ(selectables.wholeSearches(), first);
    b.add<Button>();
    same("a T joined an object searched");
    EXPECT_EQ(buttons.wholeSearches(), first + 1);
    EXPECT_EQ(selectables.wholeSearches(), first + 1);
    for (int i = 0; i < 300; ++i) a.add<puff::RectTransform>();
    same("more joined than the scene remembers");
    b.add<Button>();
    for (int i = 0; i < 300; ++i) a.add<puff::RectTransform>();
    same("a T, then more than the scene remembers");
    EXPECT_EQ(buttons.in(s).size(), 4u);
    // A screen that makes objects and destroys them again on every frame (the win screens'
    // coins): the last ones searched are gone at each look, the search keeps its place.
    const std::size_t settled = buttons.wholeSearches();
    for (int frame = 0; frame < 100; ++frame) {
        puff::SceneObject& coin = s.createObject("coin");
        if (frame % 3 == 0) coin.add<Button>();
        s.destroy(coin, frame % 2 == 0 ? 0.0f : 1.0f);
        engine.runFrames(1);
        same("objects made and destroyed every frame");
    }
    EXPECT_EQ(buttons.wholeSearches(), settled);
}

// Whatever a game does between two looks, in any order: the same answer as a whole scan.
TEST(FoundInScene, RandomChangesBetweenLooksGiveTheWholeScansAnswer) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        puff::Engine engine;
        puff::Scene& s = engine.scene();
        puff::Rng rng(seed);
        FoundInScene<Button> buttons;
        FoundInScene<puff::Selectable> selectables;
        std::vector<puff::Ref<puff::SceneObject>> made;
        auto pick = [&]() -> puff::SceneObject* {
            if (made.empty()) return nullptr;
            return made[static_cast<std::size_t>(rng.pick(static_cast<int>(made.size())))].get();
        };
        for (int step = 0; step < 400; ++step) {
            puff::SceneObject* o = pick();
            switch (rng.pick(10)) {
                case 0:
                case 1: {  // made, maybe under another, maybe with a T
                    puff::SceneObject& n = s.createObject("n", o && rng.chance(0.5) ? &o->transform() : nullptr);
                    if (rng.chance(0.5)) n.add<Button>();
                    made.emplace_back(&n);
                    break;
                }
                case 2:  // a T joins one already there
                    if (o) o->add<Button>();
                    break;
                case 3:  // another type joins one already there
                    if (o) o->add<puff::RectTransform>();
                    break;
                case 4:  // deactivated or activated
                    if (o) o->setActive(!o->activeSelf());
                    break;
                case 5:  // destroyed at the end of the frame
                    if (o) s.destroy(*o);
                    break;
                case 6:  // one component removed at the end of the frame
                    if (o)
                        if (Button* bt = o->get<Button>()) s.destroy(*bt);
                    break;
                case 7:  // moved under another, or to the top
                    if (o) {
                        puff::SceneObject* p = pick();
                        if (p && p != o && !p->transform().isChildOf(o->transform()))
                            o->transform().setParent(&p->transform());
                        else o->transform().setParent(nullptr);
                    }
                    break;
                case 8:  // copied, with what it carries
                    if (o && !o->destroying()) made.emplace_back(&s.instantiate(*o));
                    break;
                default: engine.runFrames(1); break;
            }
            std::erase_if(made, [](const puff::Ref<puff::SceneObject>& r) { return !r; });
            if (rng.pick(3) == 0) continue;  // sometimes several changes between looks
            ASSERT_EQ(buttons.in(s), s.findAll<Button>()) << "seed " << seed << " step " << step;
            ASSERT_EQ(selectables.in(s), s.findAll<puff::Selectable>()) << "seed " << seed << " step " << step;
        }
        EXPECT_LT(buttons.wholeSearches(), 200u) << "seed " << seed;
    }
}

}  // namespace
}  // namespace puffapp
