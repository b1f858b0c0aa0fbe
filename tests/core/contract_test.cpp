// Contract checks: in builds that check them, breaking the engine core's contract aborts
// with the place and the reason; misuse the game survives is logged with where it happened
// and changes nothing.
#include <gtest/gtest.h>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Probe;
using test::Slotted;

class ContractDeath : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PUFF_ASSERTS) GTEST_SKIP() << "contract checks are compiled out of this build";
        // The checks abort the whole process; each death runs in a child of its own.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(ContractDeath, DereferencingAnEmptyRefAborts) {
    Ref<SceneObject> never;
    EXPECT_DEATH((void)never->name, "handle.h:[0-9]+: contract broken: dereferencing an empty Ref");
    EXPECT_DEATH((void)(*never).layer, "contract broken: dereferencing an empty Ref");

    Engine e;
    SceneObject& o = e.scene().createObject("doomed");
    Ref<SceneObject> dead = &o;
    e.scene().destroy(o);
    e.runFrames(1);
    EXPECT_DEATH((void)dead->name, "dereferencing an empty Ref");

    // Asking first, as Instance slots are asked, never dereferences the empty one.
    Slotted::Instance = nullptr;
    int calls = 0;
    if (Slotted::Instance) calls += Slotted::Instance->enabled();
    EXPECT_EQ(calls, 0);
}

TEST_F(ContractDeath, IndicesOutOfRangeAbort) {
    Engine e;
    SceneObject& parent = e.scene().createObject("parent");
    e.scene().createObject("only-child", &parent.transform());
    EXPECT_EQ(parent.transform().child(0)->object().name, "only-child");
    EXPECT_DEATH((void)parent.transform().child(1), "contract broken: child index out of range");
    Template empty("templates/Empty");
    EXPECT_DEATH((void)empty.root(), "contract broken: the root of an empty template");
}

TEST_F(ContractDeath, EngineStepsOutOfPlaceAbort) {
    Engine e({.scenes = {"A"}, .seed = 1});
    SceneObject& o = e.scene().createObject("o");
    Probe& p = addProbe(o, "p");
    e.runFrames(1);
    // A load inside a frame would tear the scene down under the passes walking it.
    p.atFrame = [&](Probe&) { (void)e.loadScene(0); };
    EXPECT_DEATH(e.runFrames(1), "contract broken: Engine::loadScene inside a frame");
    p.atFrame = [&](Probe&) { e.frame(0.02); };
    EXPECT_DEATH(e.runFrames(1), "contract broken: Engine::frame called from inside a frame");
    // An object made by a destruction step while the scene unloads would outlive it.
    p.atFrame = nullptr;
    p.atDestroy = [&](Probe&) { e.scene().createObject("left-behind"); };
    EXPECT_DEATH((void)e.loadScene(0), "contract broken: an object made in a destruction step while the scene unloads");
    p.atDestroy = nullptr;
}

// Misuse the game survives: logged as an error that names the file and line, and refused.
TEST(ContractCheck, RefusedMisuseIsLoggedWithItsPlaceAndChangesNothing) {
    Engine e;
    SceneObject& parent = e.scene().createObject("parent");
    SceneObject& child = e.scene().createObject("child", &parent.transform());
    log::Capture cap;
    parent.transform().setParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().parent(), &parent.transform());
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, log::Level::Error);
    EXPECT_EQ(cap.lines()[0].text.rfind("platform/core/object.cpp:", 0), 0u) << cap.lines()[0].text;
    EXPECT_NE(cap.lines()[0].text.find(": cannot parent 'parent' under its own descendant 'child'"), std::string::npos);

    cap.clear();
    Probe& p = addProbe(child, "p");
    p.invoke("NoSuchOperation", 0);
    e.runFrames(1);
    EXPECT_FALSE(p.isInvoking("NoSuchOperation"));
    EXPECT_TRUE(cap.contains("has no operation 'NoSuchOperation'", log::Level::Error));
}

}  // namespace
}  // namespace puff
