// The bot's look-up of what it watches on screen: the same answer as a scan of the whole
// scene, kept without scanning it again, through objects made, destroyed, deactivated and
// components added to objects already there.
#include <gtest/gtest.h>

#include "app/autoplay_find.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"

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

}  // namespace
}  // namespace puffapp
