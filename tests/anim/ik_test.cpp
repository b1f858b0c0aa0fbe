/*
 * Tests the two-bone solver directly on a small arm, then through Animator, where running an
 * engine frame fires the IK pass. The direct tests call solveTwoBoneIK and read the hand's world
 * position straight afterwards. The Animator tests assign the limb's three objects, set goals
 * inside or outside the ikPassSignal listener, run frames and then compare the hand with the goal
 * or its rest position. Every arm has its own engine, so no pose carries over between them.
 */
#include <gtest/gtest.h>

#include "anim_test_support.h"
#include "platform/anim/two_bone_ik.h"

using namespace puff;

namespace {

// Shoulder at the origin, elbow 1 m down and slightly forward, hand 1 m below the elbow.
struct Arm {
    // Members initialise in declaration order: the engine must exist before the system and the
    // scene objects, and each parent before its child.
    Engine engine;
    AnimationSystem system{engine};
    SceneObject& body = engine.scene().createObject("Body");
    SceneObject& upper = engine.scene().createObject("UpperArm", &body.transform());
    SceneObject& lower = engine.scene().createObject("Forearm", &upper.transform());
    SceneObject& hand = engine.scene().createObject("Hand", &lower.transform());
    Arm() {
        // The two z offsets cancel, so the hand rests at (0, -2, 0) with the elbow bent. Each bone
        // is sqrt(1.01), about 1.005 long, which gives a full reach of about 2.01.
        lower.transform().setLocalPosition({0, -1, 0.1f});
        hand.transform().setLocalPosition({0, -1, -0.1f});
    }
    float upperLen() const { return glm::length(lower.transform().position() - upper.transform().position()); }
    float lowerLen() const { return glm::length(hand.transform().position() - lower.transform().position()); }
};

}  // namespace

TEST(TwoBoneIK, ReachesAReachableGoalAndKeepsBoneLengths) {
    // These lie about 1.53, 0.58, 1.28 and 1.9 from the shoulder, all inside the reach of 2.01.
    const Vec3 goals[] = {{0.5f, -1.2f, 0.8f}, {0, -0.5f, 0.3f}, {-1.2f, 0.4f, 0.2f}, {0, -1.9f, 0}};
    for (const Vec3& goal : goals) {
        Arm arm;
        const float la = arm.upperLen(), lb = arm.lowerLen();
        solveTwoBoneIK(arm.upper.transform(), arm.lower.transform(), arm.hand.transform(), goal, 1, {0, 0, -1});
        EXPECT_NEAR(glm::length(arm.hand.transform().position() - goal), 0, 1e-3f)
            << goal.x << "," << goal.y << "," << goal.z;
        EXPECT_NEAR(arm.upperLen(), la, 1e-4f);
        EXPECT_NEAR(arm.lowerLen(), lb, 1e-4f);
    }
}

TEST(TwoBoneIK, GoalOutOfReachStretchesTowardsIt) {
    Arm arm;
    const Vec3 goal{3, 0, 0};
    solveTwoBoneIK(arm.upper.transform(), arm.lower.transform(), arm.hand.transform(), goal, 1, {0, 0, -1});
    // With the shoulder at the origin, this position is also the offset from the shoulder, so its
    // length can be compared with the summed bones.
    Vec3 reach = arm.hand.transform().position();
    EXPECT_NEAR(glm::dot(glm::normalize(reach), Vec3(1, 0, 0)), 1, 1e-3f);
    EXPECT_NEAR(glm::length(reach), arm.upperLen() + arm.lowerLen(), 2e-3f);
}

TEST(TwoBoneIK, HalfWeightGoesHalfWay) {
    Arm arm;
    // Read before solving, because the solver moves the hand. The expected midpoint is (0.3, -1.6,
    // 0.3).
    const Vec3 start = arm.hand.transform().position();
    const Vec3 goal{0.6f, -1.2f, 0.6f};
    solveTwoBoneIK(arm.upper.transform(), arm.lower.transform(), arm.hand.transform(), goal, 0.5f, {0, 0, -1});
    EXPECT_NEAR(glm::length(arm.hand.transform().position() - (start + goal) * 0.5f), 0, 1e-3f);
}

TEST(AnimatorIK, PassListenerDrivesTheHandAndNegativeWeightsDoNothing) {
    Arm arm;
    auto& anim = arm.body.add<Animator>();
    anim.ikPass = true;
    anim.rightArm.upper = &arm.upper;
    anim.rightArm.middle = &arm.lower;
    anim.rightArm.end = &arm.hand;
    float weight = 1;
    const Vec3 goal{0.4f, -1.0f, 0.9f};
    const Quat turn = angleAxisDeg(30, kRight);
    int passes = 0;
    anim.ikPassSignal.add([&](int layer) {
        EXPECT_EQ(layer, 0);
        ++passes;
        anim.setIKPositionWeight(IKGoal::RightHand, weight);
        anim.setIKPosition(IKGoal::RightHand, goal);
        anim.setIKRotationWeight(IKGoal::RightHand, weight);
        anim.setIKRotation(IKGoal::RightHand, turn);
    });
    arm.engine.runFrames(1);
    EXPECT_EQ(passes, 1);
    EXPECT_NEAR(glm::length(arm.hand.transform().position() - goal), 0, 1e-3f);
    EXPECT_NEAR(angleDeg(arm.hand.transform().rotation(), turn), 0, 0.1f);

    // A weight faded out just below zero leaves the limb as it is.
    Arm other;
    const Vec3 rest = other.hand.transform().position();
    auto& a2 = other.body.add<Animator>();
    a2.ikPass = true;
    a2.rightArm = {Ref<SceneObject>(&other.upper), Ref<SceneObject>(&other.lower), Ref<SceneObject>(&other.hand), {}};
    a2.ikPassSignal.add([&](int) {
        a2.setIKPositionWeight(IKGoal::RightHand, -0.05f);
        a2.setIKPosition(IKGoal::RightHand, goal);
    });
    other.engine.runFrames(3);
    // Exact equality, not a tolerance: even a tiny correction in any of the three frames would
    // fail.
    EXPECT_EQ(other.hand.transform().position(), rest);
}

TEST(AnimatorIK, GoalsLapseWhenNobodySetsThemInThePass) {
    Arm arm;
    auto& anim = arm.body.add<Animator>();
    anim.ikPass = true;
    anim.leftArm = {Ref<SceneObject>(&arm.upper), Ref<SceneObject>(&arm.lower), Ref<SceneObject>(&arm.hand), {}};
    anim.setIKPositionWeight(IKGoal::LeftHand, 1);  // outside the pass: cleared before it
    anim.setIKPosition(IKGoal::LeftHand, {1, -1, 0});
    const Vec3 rest = arm.hand.transform().position();
    arm.engine.runFrames(2);
    EXPECT_EQ(arm.hand.transform().position(), rest);
}
