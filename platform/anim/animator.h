// The animator: plays an AnimatorController's state machine on game time, driven by float,
// int, bool and trigger parameters, and writes the mixed clips into the objects below it.
// After the clips it raises the IK pass and solves the hand and foot goals on the limbs of
// its bone map. Disabling it freezes the pose where it is.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/pose_mixer.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {

enum class IKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// The three bones of a limb (upper arm, forearm, hand / thigh, calf, foot); `hint` is an
// optional object the middle joint bends towards.
struct IkLimb {
    PUFF_STRUCT(IkLimb)
    static void describe(Schema<IkLimb>& s);
    Ref<SceneObject> upper, middle, end, hint;
};

class Animator : public Component {
    PUFF_TYPE(Animator)
public:
    static void describe(Schema<Animator>& s);

    // The state machine: the root of this template carries an AnimatorController; without
    // it, the AnimatorController on this object is used.
    TemplateRef controller;
    // Play on real time (menus that must move while the game is paused).
    bool useUnscaledTime = false;
    // Raise the IK pass and solve goals after the clips each frame.
    bool ikPass = false;
    IkLimb leftLeg, rightLeg, leftArm, rightArm;

    // Parameters, by name; names the controller does not have are ignored.
    void setFloat(std::string_view name, float v);
    void setInteger(std::string_view name, int v);
    void setBool(std::string_view name, bool v);
    // Stays set until a transition that tests it is taken.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // For authored events ("SetTrigger" / "ResetTrigger" with the parameter name).
    void setTriggerOp(std::string name) { setTrigger(name); }
    void resetTriggerOp(std::string name) { resetTrigger(name); }
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Jumps to a state at a normalised time, or fades into it over `duration` seconds.
    void play(std::string_view state, float normalizedTime = 0);
    void crossFade(std::string_view state, float duration, float normalizedTime = 0);
    // The state playing (the destination while a crossfade runs); empty with no controller.
    std::string currentStateName() const;
    bool isInState(std::string_view state) const { return currentStateName() == state; }
    // Time in the current state in clip lengths (1.5: half way through the second pass).
    float currentNormalizedTime() const;
    bool isInTransition() const { return fade_.active; }

    // IK goals, set by IK pass listeners each frame (they are cleared before the pass).
    // Weights are clamped to 0..1; zero or negative means no effect.
    void setIKPosition(IKGoal g, const Vec3& worldPos) { goals_[idx(g)].position = worldPos; }
    void setIKRotation(IKGoal g, const Quat& worldRot) { goals_[idx(g)].rotation = worldRot; }
    void setIKPositionWeight(IKGoal g, float w) { goals_[idx(g)].positionWeight = clampWeight(w); }
    void setIKRotationWeight(IKGoal g, float w) { goals_[idx(g)].rotationWeight = clampWeight(w); }
    Vec3 getIKPosition(IKGoal g) const { return goals_[idx(g)].position; }
    float getIKPositionWeight(IKGoal g) const { return goals_[idx(g)].positionWeight; }
    float getIKRotationWeight(IKGoal g) const { return goals_[idx(g)].rotationWeight; }

    // Raised after the clips are written, with the layer index (0). Listeners set the goals.
    // A listener that dies before the animator must remove itself.
    Signal<int> ikPassSignal;

    // One animation step of dt seconds; the animation system calls it in its phase.
    void step(float dt);
    // Binds clips afresh (after objects below were added, renamed or replaced).
    void rebind();
    const AnimatorController* controllerData() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Goal {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Playing {
        int state = -1;
        double time = 0;    // normalised
        bool fresh = true;  // events exactly at the start time still fire
    };
    struct Fade {
        bool active = false;
        Playing to;
        float elapsed = 0, duration = 0;
    };
    struct Param {
        AnimParamType type;
        float value;
    };

    static int idx(IKGoal g) { return static_cast<int>(g); }
    static float clampWeight(float w) { return w < 0 ? 0 : (w > 1 ? 1 : w); }
    bool ensureReady();
    Param* param(std::string_view name);
    const Param* param(std::string_view name) const;
    // Inside a step, where the controller was just made ready.
    const Param* readyParam(std::string_view name) const;
    float stateLength(int state) const;
    float stateSpeed(int state) const;
    void blendWeights(int state, std::vector<std::pair<int, float>>& out) const;
    void advance(Playing& p, float dt);
    void fireEvents(int state, double from, double to, bool includeStart, long serial);
    bool conditionsHold(const AnimTransition& t) const;
    bool exitReached(const AnimTransition& t, double from, double to, int state) const;
    bool tryTransitions(double from, double to);
    void startTransition(const AnimTransition& t);
    void enter(int state, float normalizedTime, float duration);
    void sample();
    void solveIK();

    const AnimatorController* ctrl_ = nullptr;
    Ref<Component> ctrlRef_;
    std::size_t ctrlShape_ = 0;
    std::vector<Param> params_;
    Playing current_;
    Fade fade_;
    PoseMixer mixer_;
    Goal goals_[4];
    long stateSerial_ = 0;
    std::vector<std::string> warnedOps_;
    std::vector<std::pair<int, float>> scratch_;
    std::vector<std::pair<int, float>> eventWeights_;  // fireEvents' blend list, kept for its memory
};

}  // namespace puff
