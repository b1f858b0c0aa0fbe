/*
 * Plays small hand-built controllers through a real engine and animation system, then checks the
 * state, parameters and scene values that result. A test fills the controller with clips, states
 * and transitions, adds any probe that listens or receives values, creates the animator, and then
 * advances time with runFrames. Play begins in the state added first. A frame is 1/60 s unless a
 * step is given, so 30 frames play half of a one-second clip, and the expected numbers all follow
 * from such frame counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_support.h"
#include "platform/core/time.h"

using namespace puff;
using puff::test::EventProbe;
using puff::test::ShapeProbe;
using puff::test::TintProbe;

namespace {

// Member order matters: the system takes a reference to the engine, and the root object and its
// controller come from the engine's scene, so the engine must be built first and destroyed last.
struct AnimScene {
    Engine engine;
    AnimationSystem system{engine};
    SceneObject& root = engine.scene().createObject("Body");
    AnimatorController& ctrl = root.add<AnimatorController>();
    Animator* anim = nullptr;

    // Creates the Animator on the first call, so a test can finish the controller beforehand;
    // later calls return the same one.
    Animator& animator() {
        if (!anim) anim = &root.add<Animator>();
        return *anim;
    }
};

}  // namespace

// ------------------------------------------------------------------ animation events

struct EventPassCase {
    // The frame step is in real seconds. Game time is frames times step times scale: 1000 frames
    // of 1/60 s at 0.2 give the same 3.33 s as 200 frames at full speed.
    float timeScale;
    double frameStep;
    int frames;
    float clipLength, eventTime;
    int expected;
};

class AnimationEventPasses : public ::testing::TestWithParam<EventPassCase> {};

TEST_P(AnimationEventPasses, FireOncePerPassOfALoopingClip) {
    const auto c = GetParam();
    AnimScene s;
    s.ctrl.addClip("Loop", c.clipLength).addEvent(c.eventTime, "Hit");
    s.ctrl.addState("Loop", "Loop", true);
    // Sits on the animator's own object, where the clip's event finds it by the operation name
    // "Hit".
    auto& probe = s.root.add<EventProbe>();
    s.animator();
    Time::setScale(c.timeScale);
    s.engine.runFrames(c.frames, c.frameStep);
    EXPECT_EQ(probe.hits, c.expected);
}

// In the long-frame case three steps of 1/3 s cover 1.0 s, and the event falls at 0.05, 0.15 and
// so on up to 0.95, ten times. In the case with the event at the start, 150 frames are 2.5 s, so
// it fires at 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Scales, AnimationEventPasses,
                         ::testing::Values(
                             // 3.33 s of game time over a 1 s loop with the event at 0.25 s: 0.25, 1.25, 2.25, 3.25
                             EventPassCase{1.0f, 1.0 / 60, 200, 1.0f, 0.25f, 4},
                             // the same game time in slow motion, five times as many frames
                             EventPassCase{0.2f, 1.0 / 60, 1000, 1.0f, 0.25f, 4},
                             // long frames cover several passes of a short clip: each pass fires once
                             EventPassCase{1.0f, 1.0 / 3, 3, 0.1f, 0.05f, 10},
                             // an event at the very start fires on entry and on every new pass
                             EventPassCase{1.0f, 1.0 / 60, 150, 1.0f, 0.0f, 3},
                             // frozen game time fires nothing
                             EventPassCase{0.0f, 1.0 / 60, 120, 1.0f, 0.25f, 0}));

TEST(AnimationEvents, NonLoopingClipFiresOnceAndPassesItsArgument) {
    AnimScene s;
    auto& clip = s.ctrl.addClip("Throw", 0.5f);
    clip.addEvent(0.3f, "Value", 2.5f);
    // This event lies exactly on the clip's end, which must still count as reached. Its integer
    // argument 1 arrives at the bool operation as true.
    clip.events.push_back({0.5f, "Toggle", 0, 1, {}});
    s.ctrl.addState("Throw", "Throw", false);
    auto& probe = s.root.add<EventProbe>();
    s.animator();
    // Two seconds is four times the clip's length, so a clip that wrongly looped would fire again.
    s.engine.runFrames(120);
    ASSERT_EQ(probe.values.size(), 1u);
    EXPECT_FLOAT_EQ(probe.values[0], 2.5f);
    ASSERT_EQ(probe.flags.size(), 1u);
    EXPECT_TRUE(probe.flags[0]);
}

TEST(AnimationEvents, TriggerSetByAnEventIsHeardInTheSameStep) {
    AnimScene s;
    s.ctrl.addParameter("next", AnimParamType::Trigger);
    s.ctrl.addClip("A", 1.0f).addEvent(0.05f, "Hit");
    s.ctrl.addClip("B", 1.0f);
    s.ctrl.addState("A", "A", true);
    s.ctrl.addState("B", "B", true);
    s.ctrl.addTransition("A", "B").conditions.push_back({"next", AnimConditionMode::If, 0});
    auto& probe = s.root.add<EventProbe>();
    auto& anim = s.animator();
    // Sets the trigger from inside the event call, while the animator is still in the middle of
    // its own step.
    probe.onHit = [&] { anim.setTrigger("next"); };
    int frames = 0;
    // Advances one frame at a time and stops on the frame of the hit, so the checks see the state
    // at the end of that very step. The limit of 20 frames ends the loop if the event never fires.
    while (probe.hits == 0 && frames < 20) {
        s.engine.runFrames(1);
        ++frames;
    }
    ASSERT_EQ(probe.hits, 1);
    EXPECT_EQ(anim.currentStateName(), "B");
    EXPECT_FALSE(anim.getBool("next"));
}

// ------------------------------------------------------------------ parameters and transitions

namespace {
// Idle loops; "throw" goes to Throw (0.5 s), which returns to Idle at its end.
void throwController(AnimatorController& c) {
    c.addParameter("throw", AnimParamType::Trigger);
    c.addParameter("Move", AnimParamType::Bool);
    c.addClip("Idle", 1.0f);
    // The event halfway through lets a test count completed throws by the probe's hits.
    c.addClip("Throw", 0.5f).addEvent(0.25f, "Hit");
    c.addState("Idle", "Idle", true);
    c.addState("Throw", "Throw", false);
    c.addTransition("Idle", "Throw").conditions.push_back({"throw", AnimConditionMode::If, 0});
    // The exit time is a fraction of the clip, so 1 means its end, 0.5 s in. With no condition
    // attached, time alone sends Throw back to Idle.
    auto& back = c.addTransition("Throw", "Idle");
    back.hasExitTime = true;
    back.exitTime = 1;
}
}  // namespace

TEST(AnimatorTransitions, TriggerIsConsumedByTheOneTransitionThatTakesIt) {
    AnimScene s;
    throwController(s.ctrl);
    // A second transition out of Throw also tests the trigger: it must not see the consumed one.
    s.ctrl.addTransition("Throw", "Idle").conditions.push_back({"throw", AnimConditionMode::If, 0});
    auto& probe = s.root.add<EventProbe>();
    auto& anim = s.animator();
    s.engine.runFrames(2);
    anim.setTrigger("throw");
    // A set trigger reads as true until a transition takes it, which happens in the next frame.
    EXPECT_TRUE(anim.getBool("throw"));
    s.engine.runFrames(1);
    EXPECT_EQ(anim.currentStateName(), "Throw");
    EXPECT_FALSE(anim.getBool("throw"));
    s.engine.runFrames(60);  // back to Idle after 0.5 s, and no second throw
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_EQ(probe.hits, 1);
}

TEST(AnimatorTransitions, TriggerSetDuringThePlayWaitsForTheNextTransition) {
    AnimScene s;
    throwController(s.ctrl);
    auto& probe = s.root.add<EventProbe>();
    auto& anim = s.animator();
    anim.setTrigger("throw");
    s.engine.runFrames(6);
    ASSERT_EQ(anim.currentStateName(), "Throw");
    anim.setTrigger("throw");  // no transition out of Throw tests it: it stays set
    // About 0.27 s have been played, so Throw is still running and nothing has had the chance to
    // take the second trigger.
    s.engine.runFrames(10);
    EXPECT_TRUE(anim.getBool("throw"));
    // At 56 frames, or 0.93 s, the first throw has ended and the second is still playing. Being in
    // Throw here therefore proves that the waiting trigger was used.
    s.engine.runFrames(40);  // Throw ends, Idle takes the pending trigger at once
    EXPECT_EQ(anim.currentStateName(), "Throw");
    EXPECT_FALSE(anim.getBool("throw"));
    s.engine.runFrames(60);
    // Two hits for two triggers: the one set during play was neither lost nor used twice.
    EXPECT_EQ(probe.hits, 2);
    EXPECT_EQ(anim.currentStateName(), "Idle");
}

TEST(AnimatorTransitions, UnknownParametersAreIgnored) {
    AnimScene s;
    throwController(s.ctrl);
    auto& anim = s.animator();
    // Setting an undeclared name must not create it. The float still reads 0 after 2 was written,
    // and the animator goes on playing Idle.
    anim.setTrigger("nope");
    anim.setFloat("MoveType", 2);
    anim.setBool("umflate", true);
    EXPECT_FALSE(anim.hasParameter("nope"));
    EXPECT_FLOAT_EQ(anim.getFloat("MoveType"), 0);
    s.engine.runFrames(5);
    EXPECT_EQ(anim.currentStateName(), "Idle");
}

TEST(AnimatorTransitions, AnyStateTransitionAndConditionsOnFloatsAndInts) {
    AnimScene s;
    auto& c = s.ctrl;
    c.addParameter("Win", AnimParamType::Trigger);
    c.addParameter("AtackType", AnimParamType::Float);
    c.addParameter("Atack", AnimParamType::Trigger);
    c.addClip("Idle", 1);
    c.addClip("Kick", 1);
    c.addClip("Punch", 1);
    c.addClip("Dance", 1);
    c.addState("Idle", "Idle", true);
    c.addState("Kick", "Kick");
    c.addState("Punch", "Punch");
    c.addState("Dance", "Dance", true);
    auto& kick = c.addTransition("Idle", "Kick");
    // All conditions of a transition must hold. With AtackType at 1 this one passes, while Punch
    // fails its "less than 0.5" test although it sees the same trigger.
    kick.conditions = {{"Atack", AnimConditionMode::If, 0}, {"AtackType", AnimConditionMode::Equals, 1}};
    auto& punch = c.addTransition("Idle", "Punch");
    punch.conditions = {{"Atack", AnimConditionMode::If, 0}, {"AtackType", AnimConditionMode::Less, 0.5f}};
    // "Any" is not an added state but stands for whichever state is playing, so Kick can go to
    // Dance without a transition of its own.
    auto& win = c.addTransition("Any", "Dance");
    win.conditions = {{"Win", AnimConditionMode::If, 0}};
    win.canTransitionToSelf = false;
    auto& anim = s.animator();

    anim.setFloat("AtackType", 1);
    anim.setTrigger("Atack");
    s.engine.runFrames(1);
    EXPECT_EQ(anim.currentStateName(), "Kick");
    anim.setTrigger("Win");
    s.engine.runFrames(1);
    EXPECT_EQ(anim.currentStateName(), "Dance");
    anim.setTrigger("Win");  // already dancing: the Any transition may not restart it
    s.engine.runFrames(3);
    // The trigger is still set because no transition took it; a refused transition must not
    // consume it.
    EXPECT_TRUE(anim.getBool("Win"));
    EXPECT_LT(anim.currentNormalizedTime(), 0.1f + 3.0f / 60);
}

TEST(AnimatorTransitions, ExitTimeBelowOneOnALoopAppliesOnEveryPass) {
    AnimScene s;
    auto& c = s.ctrl;
    c.addParameter("Move", AnimParamType::Bool);
    c.addClip("Walk", 1);
    c.addClip("Stop", 1);
    c.addState("Walk", "Walk", true);
    c.addState("Stop", "Stop", true);
    auto& t = c.addTransition("Walk", "Stop");
    t.hasExitTime = true;
    // On a looping clip this point comes round once per pass, at 0.5, 1.5 and so on, and the
    // condition has to hold when it is crossed.
    t.exitTime = 0.5f;
    t.conditions = {{"Move", AnimConditionMode::IfNot, 0}};
    auto& anim = s.animator();
    anim.setBool("Move", true);
    // 40 frames are 0.67 s, so the first crossing happens while Move is true and the condition
    // fails. That crossing must not be remembered, or clearing Move would leave Walk at once.
    s.engine.runFrames(40);  // past 0.5 while still moving
    anim.setBool("Move", false);
    s.engine.runFrames(20);  // 1.0 s: the point 0.5 of this pass is still ahead
    EXPECT_EQ(anim.currentStateName(), "Walk");
    s.engine.runFrames(35);  // crosses 1.5
    EXPECT_EQ(anim.currentStateName(), "Stop");
}

// ------------------------------------------------------------------ clips writing values

TEST(AnimatorClips, BoneClipMovesAndTurnsATransformByPath) {
    AnimScene s;
    auto& arm = s.engine.scene().createObject("Arm", &s.root.transform());
    auto& hand = s.engine.scene().createObject("Hand", &arm.transform());
    hand.transform().setLocalScale(Vec3(2));
    auto& clip = s.ctrl.addClip("Wave", 1.0f);
    // Paths start below the animator's object, so the root's own name is not part of them.
    clip.addVec3("Arm/Hand", "position", {{0, Vec3(0)}, {1, Vec3(0, 2, 0)}});
    clip.addRotation("Arm", {{0, Quat(1, 0, 0, 0)}, {1, angleAxisDeg(90, kUp)}});
    s.ctrl.addState("Wave", "Wave");
    s.animator();
    s.engine.runFrames(30);
    // Halfway through, the hand should be at 1 of 2 and the arm at 45 of 90 degrees. The
    // tolerances are smaller than one frame of steady movement, about 0.033 units and 1.5 degrees,
    // so being a frame off fails.
    EXPECT_NEAR(hand.transform().localPosition().y, 1.0f, 0.02f);
    EXPECT_NEAR(angleDeg(arm.transform().localRotation(), angleAxisDeg(45, kUp)), 0, 1.0f);
    EXPECT_EQ(hand.transform().localScale(), Vec3(2));  // not keyed: left alone
    // At 1.5 s the clip is past its end and must hold its last key rather than wrap.
    s.engine.runFrames(60);
    EXPECT_NEAR(hand.transform().localPosition().y, 2.0f, 1e-4f);
}

TEST(AnimatorClips, CrossfadeBlendsTheTwoStates) {
    AnimScene s;
    s.ctrl.addParameter("go", AnimParamType::Trigger);
    // An empty path means the animator's own object. Both clips hold a constant height, so what is
    // read during the fade depends only on the blend weight.
    s.ctrl.addClip("Low", 1).addVec3("", "position", {{0, Vec3(0)}, {1, Vec3(0)}});
    s.ctrl.addClip("High", 1).addVec3("", "position", {{0, Vec3(0, 4, 0)}, {1, Vec3(0, 4, 0)}});
    s.ctrl.addState("Low", "Low", true);
    s.ctrl.addState("High", "High", true);
    auto& t = s.ctrl.addTransition("Low", "High");
    t.conditions = {{"go", AnimConditionMode::If, 0}};
    t.duration = 0.5f;
    auto& anim = s.animator();
    s.engine.runFrames(2);
    anim.setTrigger("go");
    s.engine.runFrames(1);   // transition starts
    s.engine.runFrames(15);  // 0.25 s into 0.5 s
    EXPECT_TRUE(anim.isInTransition());
    // Half of the fade has passed, so equal parts of 0 and 4 give 2. One frame changes the result
    // by about 0.13, which the tolerance allows for.
    EXPECT_NEAR(s.root.transform().localPosition().y, 2.0f, 0.15f);
    s.engine.runFrames(30);
    EXPECT_FALSE(anim.isInTransition());
    EXPECT_FLOAT_EQ(s.root.transform().localPosition().y, 4.0f);
}

TEST(AnimatorClips, BlendShapeWeightsAboveOneHundredPassThrough) {
    AnimScene s;
    auto& boat = s.engine.scene().createObject("Boat", &s.root.transform());
    auto& mesh = boat.add<ShapeProbe>();
    s.ctrl.addClip("Inflate", 1).addLinear("Boat", "blendShape.0", {{0, 0}, {1, 300}});
    s.ctrl.addState("Inflate", "Inflate");
    s.animator();
    s.engine.runFrames(90);
    // The probe grows its list to the highest index written, so a size of 1 shows that only shape
    // 0 was touched.
    ASSERT_EQ(mesh.weights.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.weights[0], 300);
}

TEST(AnimatorClips, ObjectActivityAndNamedValuesAreAnimated) {
    AnimScene s;
    auto& frame = s.engine.scene().createObject("Frame", &s.root.transform());
    auto& tint = frame.add<TintProbe>();
    auto& spark = s.engine.scene().createObject("Spark", &s.root.transform());
    spark.setActive(false);
    auto& clip = s.ctrl.addClip("Selected", 1);
    clip.addLinear("Frame", "color.a", {{0, 0}, {1, 1}});
    clip.addLinear("Frame/../Spark", "active", {{0, 0}, {1, 0}});  // bad path: ignored
    // The curve reaches 1 at 0.5 s and is clamped there. After 10 frames it is still on its way
    // and the object stays off; after 40, or 0.67 s, it holds 1 and the object is on.
    clip.addCurve("Spark", "active", AnimCurve{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}}, WrapMode::Clamp, WrapMode::Clamp});
    s.ctrl.addState("Selected", "Selected");
    s.animator();
    s.engine.runFrames(10);
    EXPECT_FALSE(spark.activeSelf());
    EXPECT_NEAR(tint.color.a, 10.0f / 60, 0.01f);
    // The probe takes all four colour channels in one write, so the ones without a key must be
    // passed back unchanged.
    EXPECT_EQ(tint.color.r, 1.0f);
    s.engine.runFrames(30);
    EXPECT_TRUE(spark.activeSelf());
}

TEST(AnimatorClips, OneDimensionalBlendMixesNeighbouringClips) {
    AnimScene s;
    s.ctrl.addParameter("MoveType", AnimParamType::Float, 1);
    s.ctrl.addClip("Hop", 1).addLinear("", "position.x", {{0, 1}, {1, 1}});
    s.ctrl.addClip("Crawl", 2).addLinear("", "position.x", {{0, 3}, {2, 3}});
    // The state names no clip of its own; its motion comes from the list below, where each clip
    // has its place on the MoveType axis.
    auto& st = s.ctrl.addState("Move", "", true);
    st.blendParameter = "MoveType";
    st.motions = {{"Hop", 1}, {"Crawl", 2}};
    auto& anim = s.animator();
    s.engine.runFrames(1);
    EXPECT_FLOAT_EQ(s.root.transform().localPosition().x, 1);
    // Midway between the places 1 and 2 both clips weigh half, so 1 and 3 give 2. Their different
    // lengths do not matter because each holds one value throughout.
    anim.setFloat("MoveType", 1.5f);
    s.engine.runFrames(1);
    EXPECT_FLOAT_EQ(s.root.transform().localPosition().x, 2);
    // Beyond the last place the value is clamped to that clip, not extrapolated, so x is 3.
    anim.setFloat("MoveType", 5);
    s.engine.runFrames(1);
    EXPECT_FLOAT_EQ(s.root.transform().localPosition().x, 3);
}

TEST(AnimatorClips, DisabledAnimatorFreezesThePose) {
    AnimScene s;
    s.ctrl.addClip("Rise", 1).addLinear("", "position.y", {{0, 0}, {1, 1}});
    s.ctrl.addState("Rise", "Rise");
    auto& anim = s.animator();
    s.engine.runFrames(30);
    const float y = s.root.transform().localPosition().y;
    anim.setEnabled(false);
    s.root.transform().setLocalPosition({0, 7, 0});  // someone else moves it now
    s.engine.runFrames(30);
    EXPECT_FLOAT_EQ(s.root.transform().localPosition().y, 7);
    EXPECT_GT(y, 0.4f);
    // Switching back on overwrites the 7 with the clip's own pose. The 30 disabled frames do not
    // count as play, or the clip would already be at its end.
    anim.setEnabled(true);
    s.engine.runFrames(1);
    EXPECT_NEAR(s.root.transform().localPosition().y, y + 1.0f / 60, 1e-3f);  // picks up where it stopped
}

TEST(AnimatorClips, ControllerSharedThroughATemplate) {
    Engine engine;
    AnimationSystem system(engine);
    // Built without AnimScene because neither object has a controller of its own: both point to
    // the one inside the template.
    auto shared = std::make_shared<Template>("controllers/Spin");
    auto& proto = shared->makeObject("Spin", nullptr);
    auto& c = proto.add<AnimatorController>();
    c.addClip("Spin", 1).addLinear("", "euler.y", {{0, 0}, {1, 90}});
    c.addState("Spin", "Spin");
    auto& a = engine.scene().createObject("A");
    auto& b = engine.scene().createObject("B");
    a.add<Animator>().controller = shared;
    b.add<Animator>().controller = shared;
    // Each animator keeps its own playback while reading the same clips, so both must reach the
    // full 90 degrees and hold it.
    engine.runFrames(90);
    EXPECT_NEAR(angleDeg(a.transform().localRotation(), angleAxisDeg(90, kUp)), 0, 0.1f);
    EXPECT_NEAR(angleDeg(b.transform().localRotation(), angleAxisDeg(90, kUp)), 0, 0.1f);
}
