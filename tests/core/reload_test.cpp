// Scene reload: the old scene's destruction steps all run before the new scene's creation
// steps; survivors keep their state, delayed calls, routines and scheduled destructions;
// static Instance slots to the old scene read empty; the time scale starts at 1 again.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Batch;
using test::note;
using test::Probe;
using test::Slotted;
using test::trace;
using test::traceWith;
using Strings = std::vector<std::string>;

Routine countFrames(int* n) {
    for (;;) {
        co_await nextFrame();
        ++*n;
    }
}

// Builds a two-object scene named by its path, with an Instance slot on the child.
bool buildScene(Scene& s, const std::string& path, std::string&) {
    note("load:" + path);
    Batch b;
    SceneObject& root = b.object(path);
    addProbe(root, path + "/root");
    SceneObject& kid = b.object("kid", &root);
    addProbe(kid, path + "/kid");
    kid.add<Slotted>();
    SceneObject& off = b.object("off", &root);
    off.setActive(false);
    addProbe(off, path + "/never-created");
    b.activate(s);
    return true;
}

class Reload : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        Slotted::Instance = nullptr;
    }
};

TEST_F(Reload, OldSceneIsGoneBeforeTheNewOneIsMadeAndSurvivorsCarryOn) {
    Engine e({.scenes = {"A", "B"}, .seed = 3});
    e.setSceneLoader(buildScene);
    SceneObject& keeperObj = e.scene().createObject("keeper");
    Probe& keeper = addProbe(keeperObj, "keeper");
    SceneObject& keeperChild = e.scene().createObject("keeper-child", &keeperObj.transform());
    Ref<SceneObject> keeperChildRef = &keeperChild;
    keeperChild.surviveReload();  // marks the whole hierarchy through its root
    EXPECT_TRUE(keeperObj.survivesReload());
    ASSERT_TRUE(e.loadScene(0));
    e.runFrames(5);

    ASSERT_TRUE(Slotted::Instance);
    Ref<Slotted> oldInstance = Slotted::Instance;
    keeper.calls = 41;  // state that is not reset
    int framesCounted = 0;
    keeper.startRoutine(countFrames(&framesCounted));
    Time::setScale(0.5f);
    keeper.invoke("Mark", 0.25f);          // 0.5 s of real time at this scale...
    e.scene().destroy(keeperChild, 0.5f);  // ...and this one a whole second
    bool slotEmptyBetween = false;
    double sinceLoadAtLoad = -1;
    HookHandle unloaded =
        e.addHook(Phase::SceneUnloaded, [&](float) { slotEmptyBetween = !Slotted::Instance && !oldInstance; });
    HookHandle loaded = e.addHook(Phase::SceneLoaded, [&](float) { sinceLoadAtLoad = Time::sinceSceneLoad(); });
    Probe* oldRoot = e.scene().roots()[1]->get<Probe>();
    ASSERT_EQ(oldRoot->tag, "A/root");
    oldRoot->atFrame = [&](Probe&) { e.requestLoadScene(1); };
    trace().clear();
    e.runFrames(1);

    EXPECT_EQ(trace(), (Strings{"disable:A/root", "disable:A/kid", "destroy:A/root", "destroy:A/kid", "load:B",
                                "create:B/root", "create:B/kid", "enable:B/root", "enable:B/kid"}));
    EXPECT_TRUE(slotEmptyBetween);
    ASSERT_TRUE(Slotted::Instance);
    EXPECT_EQ(Slotted::Instance->object().transform().parent()->object().name, "B");
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_EQ(Time::scale(), 1.0f);
    EXPECT_DOUBLE_EQ(sinceLoadAtLoad, 0.0);
    EXPECT_EQ(e.scene().roots().size(), 2u);

    // The survivor: same object, same state, no second creation or start; its delayed call,
    // routine and scheduled destruction go on in the new scene, now at time scale 1.
    e.runFrames(1);
    EXPECT_TRUE(traceWith("create:keeper").empty());
    EXPECT_TRUE(traceWith("start:keeper").empty());
    EXPECT_EQ(keeper.calls, 41);
    EXPECT_EQ(framesCounted, 2);
    EXPECT_TRUE(keeper.isInvoking("Mark"));
    // Game time since the invoke: 1/120 s in the loading frame, then 1/60 s a frame.
    e.runFrames(13);
    EXPECT_EQ(keeper.calls, 41);  // 0.2417 s
    e.runFrames(1);
    EXPECT_EQ(keeper.calls, 42);  // 0.2583 s
    e.runFrames(14);
    EXPECT_TRUE(keeperChildRef);  // 0.4917 s
    e.runFrames(1);
    EXPECT_FALSE(keeperChildRef);  // 0.5083 s
    EXPECT_EQ(framesCounted, 31);
    EXPECT_GT(Time::sinceSceneLoad(), 0.49);
}

TEST_F(Reload, LoadingOutsideAFrameAndTwiceInARowKeepsTheOrder) {
    Engine e({.scenes = {"A", "B"}, .seed = 1});
    e.setSceneLoader(buildScene);
    ASSERT_TRUE(e.loadScene(0));
    ASSERT_TRUE(e.loadScene(1));
    ASSERT_TRUE(e.loadScene(1));
    EXPECT_EQ(traceWith("load:"), (Strings{"load:A", "load:B", "load:B"}));
    // Each load: every destruction step of the old scene, then every creation step of the new.
    auto& t = trace();
    int lastDestroy = -1, firstCreateAfter = -1, loadsSeen = 0;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[i].rfind("load:", 0) == 0 && ++loadsSeen == 3) firstCreateAfter = i;
        if (t[i].rfind("destroy:", 0) == 0) lastDestroy = i;
    }
    EXPECT_LT(lastDestroy, firstCreateAfter);
    EXPECT_EQ(traceWith("destroy:").size(), 4u);
    EXPECT_EQ(e.scene().roots().size(), 1u);
}

TEST_F(Reload, ALoadOfAnUnknownIndexIsRefusedAndKeepsTheScene) {
    Engine e({.scenes = {"A"}, .seed = 1});
    e.setSceneLoader(buildScene);
    ASSERT_TRUE(e.loadScene(0));
    log::Capture cap;
    std::string error;
    EXPECT_FALSE(e.loadScene(4, &error));
    EXPECT_NE(error.find("4"), std::string::npos);
    EXPECT_TRUE(cap.contains("no scene with index 4", log::Level::Error));
    EXPECT_TRUE(traceWith("destroy:").empty());
    EXPECT_EQ(e.scene().roots().size(), 1u);
    EXPECT_EQ(e.sceneIndex(), 0);
    for (int bad : {7, -1}) {
        cap.clear();
        e.requestLoadScene(bad);
        e.runFrames(1);
        EXPECT_FALSE(e.loadPending());
        EXPECT_TRUE(cap.contains("no scene with index " + std::to_string(bad), log::Level::Error));
        EXPECT_EQ(e.scene().roots().size(), 1u);
    }
}

}  // namespace
}  // namespace puff
