/*
 * Checks how virtual cameras drive the real one: the brain on the main camera's object picks a
 * live virtual camera and writes its pose and lens to that object as frames run. The tests build a
 * Rig, change targets, priorities or activity, run frames and then read the main camera's
 * transform. Changes show only after a frame has run, so each step is followed by runFrames before
 * its result is checked.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"

using namespace puff;

namespace {

struct Rig {
    Engine engine;
    // Needs the engine at construction, so it must stay declared after it.
    CameraSystem cameras{engine};
    SceneObject& main = engine.scene().createObject("Main Camera");
    Camera& cam = main.add<Camera>();
    CameraBrain& brain = main.add<CameraBrain>();

    VirtualCamera& vcam(const char* name, int priority, Vec3 pos = Vec3(0)) {
        SceneObject& o = engine.scene().createObject(name);
        o.transform().setPosition(pos);
        auto& v = o.add<VirtualCamera>();
        v.priority = priority;
        return v;
    }
};

// Moves its object along +Z a little every frame, like a flying syringe.
class Flyer : public Behaviour {
    PUFF_TYPE(Flyer)
public:
    static void describe(Schema<Flyer>&) {}
    // Moves by a fixed step per frame whatever the frame's length, so a camera placed before this
    // step would trail by 0.5.
    void onFrame() override { transform().translate({0, 0, 0.5f}); }
};
PUFF_DEFINE(Flyer, Behaviour)

}  // namespace

TEST(VirtualCamera, FollowsAndLooksAtAFlyingTargetAndKeepsTheLastPoseWhenItDies) {
    Rig r;
    SceneObject& syringe = r.engine.scene().createObject("Syringe");
    syringe.add<Flyer>();
    VirtualCamera& v = r.vcam("Follow Cam", 10);
    v.followOffset = {0, 2, -4};
    v.setFollow(&syringe.transform());
    v.setLookAt(&syringe.transform());
    r.engine.runFrames(10);
    const Vec3 target = syringe.transform().position();
    // The target is read after the last frame, so this holds only if the camera is placed after
    // the syringe has moved in that frame.
    EXPECT_NEAR(glm::length(r.main.transform().position() - (target + Vec3(0, 2, -4))), 0, 1e-4f);
    EXPECT_NEAR(glm::dot(r.main.transform().forward(), glm::normalize(Vec3(0, -2, 4))), 1, 1e-5f);

    const Vec3 lastPos = r.main.transform().position();
    const Quat lastRot = r.main.transform().rotation();
    r.engine.scene().destroy(syringe);
    r.engine.runFrames(30);
    EXPECT_EQ(v.followTarget(), nullptr);
    EXPECT_EQ(r.main.transform().position(), lastPos);
    EXPECT_NEAR(angleDeg(r.main.transform().rotation(), lastRot), 0, 1e-3f);
}

TEST(VirtualCamera, HighestPriorityThenMostRecentlyActivatedIsLive) {
    Rig r;
    VirtualCamera& a = r.vcam("A", 10, {1, 0, 0});
    VirtualCamera& b = r.vcam("B", 10, {2, 0, 0});
    VirtualCamera& low = r.vcam("Low", 5, {3, 0, 0});
    r.engine.runFrames(1);
    // Both have priority 10, and B was added later.
    EXPECT_EQ(r.brain.liveCamera(), &b);
    EXPECT_EQ(r.main.transform().position(), Vec3(2, 0, 0));
    a.object().setActive(false);
    a.object().setActive(true);  // activated again: now the most recent of the two
    r.engine.runFrames(1);
    EXPECT_EQ(r.brain.liveCamera(), &a);
    EXPECT_EQ(r.main.transform().position(), Vec3(1, 0, 0));  // a cut
    a.object().setActive(false);
    b.object().setActive(false);
    r.engine.runFrames(1);
    EXPECT_EQ(r.brain.liveCamera(), &low);
    low.setEnabled(false);
    // Moved by hand to show that nothing writes the old pose back once no virtual camera is left.
    r.main.transform().setPosition({9, 9, 9});
    r.engine.runFrames(1);
    EXPECT_EQ(r.brain.liveCamera(), nullptr);
    EXPECT_EQ(r.main.transform().position(), Vec3(9, 9, 9));  // no live camera: left alone
}

TEST(VirtualCamera, OptionalBlendAndDampingRunOnGameTime) {
    Rig r;
    r.brain.blendTime = 0.5f;
    VirtualCamera& a = r.vcam("A", 10, {0, 0, 0});
    r.engine.runFrames(1);
    EXPECT_EQ(r.main.transform().position(), Vec3(0));  // the first camera is a cut
    VirtualCamera& b = r.vcam("B", 20, {10, 0, 0});
    b.fieldOfView = 40;
    r.cam.fieldOfView = 60;
    // 15 frames are 0.25 s of the 0.5 s blend; half way from 0 to 10 is 5, and from 60 to 40
    // degrees is 50.
    r.engine.runFrames(15);  // half way through the blend: smoothstep gives half
    EXPECT_TRUE(r.brain.isBlending());
    EXPECT_NEAR(r.main.transform().position().x, 5, 0.05f);
    EXPECT_NEAR(r.cam.fieldOfView, 50, 0.2f);
    r.engine.runFrames(20);
    EXPECT_FALSE(r.brain.isBlending());
    EXPECT_EQ(r.main.transform().position(), Vec3(10, 0, 0));
    EXPECT_EQ(r.cam.fieldOfView, 40);
    (void)a;

    // Damped follow closes most of the gap in a few time constants, and none at scale 0.
    SceneObject& t = r.engine.scene().createObject("T");
    t.transform().setPosition({10, 0, 0});
    b.positionDamping = 0.1f;
    b.setFollow(&t.transform());
    r.engine.runFrames(1);
    t.transform().setPosition({20, 0, 0});
    // The scale is static state, so it goes back to 1 below before damping can continue.
    Time::setScale(0);
    r.engine.runFrames(10);
    EXPECT_EQ(r.main.transform().position(), Vec3(10, 0, 0));
    Time::setScale(1);
    // Exponential damping over 0.5 s at 0.1 s leaves 10 * e^-5, about 0.07, of the gap: above 19.9
    // but still short of 20.
    r.engine.runFrames(30);  // five time constants
    EXPECT_GT(r.main.transform().position().x, 19.9f);
    EXPECT_LT(r.main.transform().position().x, 20.0f);
}
