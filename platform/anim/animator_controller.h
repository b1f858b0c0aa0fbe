// The state machine an animator plays: parameters, states with their clips, transitions with
// conditions, exit times and crossfades. Authored as a component, either on the animated
// object itself or on the root of a controller template shared by many animators.
#pragma once
#include <string>
#include <vector>

#include "platform/anim/anim_clip.h"
#include "platform/core/object.h"

namespace puff {

enum class AnimParamType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimParameter {
    PUFF_STRUCT(AnimParameter)
    static void describe(Schema<AnimParameter>& s);
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;  // bools and triggers: non-zero is set
};

enum class AnimConditionMode {
    If = 0,       // bool or trigger set
    IfNot = 1,    // bool clear
    Greater = 2,  // float or int above threshold
    Less = 3,     // below threshold
    Equals = 4,   // int equal to threshold
    NotEqual = 5,
};

struct AnimCondition {
    PUFF_STRUCT(AnimCondition)
    static void describe(Schema<AnimCondition>& s);
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
};

// A move from `from` (empty or "Any": from every state) to `to` once every condition holds
// and, with hasExitTime, the source has played to exitTime (normalised: 1 = one clip
// length; below 1 on a looping state it applies on every pass). duration: crossfade seconds.
// Triggers named by the conditions are consumed when the transition is taken.
struct AnimTransition {
    PUFF_STRUCT(AnimTransition)
    static void describe(Schema<AnimTransition>& s);
    std::string from;
    std::string to;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;                 // normalised start time in the destination
    bool canTransitionToSelf = true;  // for "Any" transitions
};

// One entry of a 1D blend: the clip plays alone when the blend parameter equals threshold.
struct BlendMotion {
    PUFF_STRUCT(BlendMotion)
    static void describe(Schema<BlendMotion>& s);
    std::string clip;
    float threshold = 0;
};

// A state plays `clip`, or with `motions` a 1D blend of clips over the float parameter
// `blendParameter`. Speed multiplies time; speedParameter (a float) multiplies it further.
struct AnimState {
    PUFF_STRUCT(AnimState)
    static void describe(Schema<AnimState>& s);
    std::string name;
    std::string clip;
    float speed = 1;
    bool loop = false;
    std::string speedParameter;
    std::string blendParameter;
    std::vector<BlendMotion> motions;
};

class AnimatorController : public Component {
    PUFF_TYPE(AnimatorController)
public:
    static void describe(Schema<AnimatorController>& s);

    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::vector<AnimClip> clips;
    std::string defaultState;  // empty: the first state

    int findState(std::string_view name) const;
    int findClip(std::string_view name) const;
    int findParameter(std::string_view name) const;

    // Building controllers in code.
    AnimState& addState(std::string name, std::string clip, bool loop = false, float speed = 1);
    AnimTransition& addTransition(std::string from, std::string to);
    AnimClip& addClip(std::string name, float length = 0);
    void addParameter(std::string name, AnimParamType type, float defaultValue = 0);
};

}  // namespace puff
