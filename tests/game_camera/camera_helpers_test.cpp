// The rig's small helpers: the main-camera handle, the camera switch and slow motion.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/camera/CameraInstace.h"
#include "game/camera/CameraSwitcher.h"
#include "game/camera/SlowMouSetter.h"
#include "game/camera/register_types.h"
#include "game/shooting/ShootingHooks.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace puff;

namespace {

// Gives each test a fresh engine and scene. Derived fixtures call this SetUp first, because they
// create their objects in that scene.
class CameraHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        registerCameraGameTypes();
        engine = std::make_unique<Engine>();
    }
    // The engine goes here and not in the destructor: members of a derived fixture are destroyed
    // before those of this base, and listeners in the scene may still point at them.
    void TearDown() override { engine.reset(); }
    Scene& scene() { return engine->scene(); }
    std::unique_ptr<Engine> engine;
};

// ---------------------------------------------------------------- main camera

TEST_F(CameraHelpers, MainCameraIsTheAuthoredOneElseTheOneOnTheHandlesObject) {
    EXPECT_EQ(CameraInstace::Main(), nullptr);  // no handle in this scene yet
    auto& camObj = scene().createObject("MainCamera");
    auto& own = camObj.add<Camera>();
    auto& handle = camObj.add<CameraInstace>();
    EXPECT_EQ(CameraInstace::Instance.get(), &handle);
    // `main` has not been set, so the camera on the handle's own object is the answer.
    EXPECT_EQ(CameraInstace::Main(), &own);

    auto& other = scene().createObject("OtherCamera").add<Camera>();
    // An explicitly set camera wins over the one on the handle's object.
    handle.main = &other;
    EXPECT_EQ(CameraInstace::Main(), &other);
    ASSERT_TRUE(ShootingHooks::MainCamera);  // the aiming reads it from here
    EXPECT_EQ(ShootingHooks::MainCamera(), &other);

    scene().destroy(camObj);
    // The handle is checked a frame after the destroy call, once the removal has taken effect.
    engine->runFrames(1);
    EXPECT_FALSE(CameraInstace::Instance);
    EXPECT_EQ(CameraInstace::Main(), nullptr);
    // The slot can still be called after the handle is gone and answers null, unlike the slow
    // motion slots, which become empty.
    EXPECT_EQ(ShootingHooks::MainCamera(), nullptr);  // the aiming then takes the scene's main camera
}

// ---------------------------------------------------------------- camera switch

class Switcher : public CameraHelpers {
protected:
    // Puts three cameras in the switcher's list and in `cams` in the same order, so an id is also
    // the index into what active() returns.
    void SetUp() override {
        CameraHelpers::SetUp();
        switcher = &scene().createObject("Switcher").add<CameraSwitcher>();
        for (int i = 0; i < 3; ++i) {
            cams.push_back(&scene().createObject("Cam" + std::to_string(i)));
            switcher->Cameras.push_back(cams.back());
        }
    }
    // Reads each camera's own flag through raw pointers, so a test that destroys a camera must
    // take it out of `cams` first.
    std::vector<bool> active() const {
        std::vector<bool> out;
        for (auto* c : cams) out.push_back(c->activeSelf());
        return out;
    }
    CameraSwitcher* switcher = nullptr;
    std::vector<SceneObject*> cams;
};

TEST_F(Switcher, ActivatesExactlyTheChosenCamera) {
    EXPECT_EQ(CameraSwitcher::Instance.get(), switcher);
    switcher->SetCamera(1);
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    // Authored events reach it by name.
    ASSERT_TRUE(callOperation(switcher, "SetCamera", Arg(2)));
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
}

// With three entries the valid ids are 0 to 2. The cases are one past the end, further past it and
// negative, and camera 0 has to stay on through all of them.
TEST_F(Switcher, AnIdOutsideTheListChangesNothing) {
    switcher->SetCamera(0);
    for (int id : {3, 4, -1}) {
        SCOPED_TRACE(id);
        switcher->SetCamera(id);
        EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
    }
}

TEST_F(Switcher, MissingAndRepeatedEntriesAreHandled) {
    // The list is now camera 0, camera 1, camera 2, camera 1, so id 3 is valid and names the same
    // object as id 1.
    switcher->Cameras.push_back(cams[1]);  // listed twice
    scene().destroy(*cams[2]);
    engine->runFrames(1);
    // active() would otherwise follow a pointer to the destroyed object.
    cams.pop_back();
    switcher->SetCamera(3);  // the second listing of camera 1
    // Camera 1 ends up on although its first listing, at index 1, is not the chosen one.
    EXPECT_EQ(active(), (std::vector<bool>{false, true}));
    // Id 2 still lies inside the list, so this counts as a switch, unlike an id out of range, and
    // leaves no camera on.
    switcher->SetCamera(2);  // the destroyed one: the others still go off
    EXPECT_EQ(active(), (std::vector<bool>{false, false}));
}

// ---------------------------------------------------------------- slow motion

class SlowMotion : public CameraHelpers {
protected:
    // Allows slow motion per throw and records both events in order, so a test can see that each
    // "on" is paired with one "off".
    void SetUp() override {
        CameraHelpers::SetUp();
        slow = &scene().createObject("SlowMo").add<SlowMouSetter>();
        slow->CanSeet = true;
        slow->OnSlowMowEnabled.add([this] { events.push_back("on"); });
        slow->OnSlowMowDisabled.add([this] { events.push_back("off"); });
    }
    SlowMouSetter* slow = nullptr;
    std::vector<std::string> events;
};

TEST_F(SlowMotion, SlowsTimeToAFifthAndBackWithItsEvents) {
    EXPECT_EQ(SlowMouSetter::Instance.get(), slow);
    slow->SetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.2f);
    const double before = Time::time();
    engine->runFrames(6);  // 0.1 s of real time
    // Six frames of 1/60 s are 0.1 s of real time, and at a scale of 0.2 game time moves on by
    // 0.02 s.
    EXPECT_NEAR(Time::time() - before, 0.02, 1e-6);
    slow->UnsetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SlowMotion, AFlyingSyringeReachesItThroughTheShootingSlotsWhileItLives) {
    ASSERT_TRUE(ShootingHooks::SetSlowMou && ShootingHooks::UnsetSlowMou);
    ShootingHooks::SetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.2f);
    ShootingHooks::UnsetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));

    scene().destroy(slow->object());
    engine->runFrames(1);
    // The slots are emptied with the component, so a caller has to test them before calling.
    EXPECT_FALSE(ShootingHooks::SetSlowMou);
    EXPECT_FALSE(ShootingHooks::UnsetSlowMou);
}

TEST_F(SlowMotion, NotAllowedLeavesTimeAndEventsAlone) {
    slow->CanSeet = false;
    slow->SetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);
    // A scale set by something else. With slow motion not allowed, the unset call must not put it
    // back to 1.
    Time::setScale(0.5f);
    slow->UnsetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.5f);
    EXPECT_TRUE(events.empty());
}

TEST_F(SlowMotion, TheAdvertPauseBetweenArenasIsNeitherSlowedNorEnded) {
    Time::setScale(0);  // an interstitial is showing
    slow->SetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.0f);
    slow->UnsetSlowMou();  // a syringe landing in the same step
    EXPECT_FLOAT_EQ(Time::scale(), 0.0f);
    // The events still fire as a pair even though the scale was left at 0 throughout.
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SlowMotion, AnAuthoredSlowMotionOfZeroWouldFreezeTheGameSoItSlowsToTheDefault) {
    slow->SlowMowValue = 0;
    // Has to exist before the call below, whose warning it collects.
    log::Capture capture;
    slow->SetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.2f);
    EXPECT_TRUE(capture.contains("SlowMowValue must be above 0; slowing to 0.2", log::Level::Warning));
    slow->UnsetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);
    // Any value above 0 is taken as it is; only the zero was replaced by 0.2.
    slow->SlowMowValue = 0.5f;
    slow->SetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.5f);
}

// This slow motion has a switch of its own, LastEnemySlow, and works while CanSeet is false. It
// also has its own scale, 0.3, and ends on a timer instead of an unset call.
TEST_F(SlowMotion, AnArenasLastKillSlowsTimeForASecondOfRealTimeAndNotDuringTheAdvertPause) {
    slow->CanSeet = false;  // as the player template has it: no slow motion per throw
    ASSERT_TRUE(ShootingHooks::LastEnemySlowMou);
    ShootingHooks::LastEnemySlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f) << "off unless the player's rig allows it";
    EXPECT_TRUE(events.empty());

    slow->LastEnemySlow = true;
    ShootingHooks::LastEnemySlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.3f);
    EXPECT_TRUE(slow->LastEnemySlowActive());
    engine->runFrames(54);  // 0.9 s of real time
    EXPECT_FLOAT_EQ(Time::scale(), 0.3f);
    // That makes 62 frames, about 1.03 s of real time but only about 0.31 s of game time at 0.3,
    // so a timer counting scaled time would still be running here.
    engine->runFrames(8);
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f) << "and it ends by itself";
    EXPECT_FALSE(slow->LastEnemySlowActive());
    // One pair only: the refused call at the start added nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));

    // A syringe landing inside it leaves it running; an advertisement pause is left alone.
    slow->CanSeet = true;
    slow->SetLastEnemySlowMou();
    // The unset call of a throw must not cut the last kill's slow motion short, even with CanSeet
    // on.
    slow->UnsetSlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.3f);
    Time::setScale(0);
    // 70 frames are about 1.17 s, enough for the timer to run out during the pause. Its end must
    // not set the scale back to 1, or the game would run on behind the advertisement.
    engine->runFrames(70);
    EXPECT_FLOAT_EQ(Time::scale(), 0.0f) << "the pause's own continuation resumes the game";
    // Starting it anew during the pause must not lift the scale from 0 to 0.3 either.
    slow->SetLastEnemySlowMou();
    EXPECT_FLOAT_EQ(Time::scale(), 0.0f);
}

}  // namespace
