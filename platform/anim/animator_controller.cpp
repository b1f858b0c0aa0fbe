/*
 * Describes the state machine's data to the schema, looks up its entries by name and offers
 * helpers to build it in code. It holds no playback state, so several animators can share one
 * controller, each keeping its own time and parameter values. Entries refer to each other by name,
 * and the animator turns names into list indices through the find methods, where -1 means not
 * found.
 */
#include "platform/anim/animator_controller.h"

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(AnimParameter, void)
PUFF_DEFINE(AnimCondition, void)
PUFF_DEFINE(AnimTransition, void)
PUFF_DEFINE(BlendMotion, void)
PUFF_DEFINE(AnimState, void)
PUFF_DEFINE(AnimatorController, Component)

void AnimParameter::describe(Schema<AnimParameter>& s) {
    s.field("name", &AnimParameter::name)
        .field("type", &AnimParameter::type)
        .field("defaultValue", &AnimParameter::defaultValue);
}

void AnimCondition::describe(Schema<AnimCondition>& s) {
    s.field("parameter", &AnimCondition::parameter)
        .field("mode", &AnimCondition::mode)
        .field("threshold", &AnimCondition::threshold);
}

// from and to are state names, so states can be reordered freely, but a renamed state needs its
// transitions changed too.
void AnimTransition::describe(Schema<AnimTransition>& s) {
    s.field("from", &AnimTransition::from)
        .field("to", &AnimTransition::to)
        .field("conditions", &AnimTransition::conditions)
        .field("hasExitTime", &AnimTransition::hasExitTime)
        .field("exitTime", &AnimTransition::exitTime)
        .field("duration", &AnimTransition::duration)
        .field("offset", &AnimTransition::offset)
        .field("canTransitionToSelf", &AnimTransition::canTransitionToSelf);
}

// Thresholds must ascend through the list: the animator takes the first and last as the ends of
// the range.
void BlendMotion::describe(Schema<BlendMotion>& s) {
    s.field("clip", &BlendMotion::clip).field("threshold", &BlendMotion::threshold);
}

void AnimState::describe(Schema<AnimState>& s) {
    s.field("name", &AnimState::name)
        .field("clip", &AnimState::clip)
        .field("speed", &AnimState::speed)
        .field("loop", &AnimState::loop)
        .field("speedParameter", &AnimState::speedParameter)
        .field("blendParameter", &AnimState::blendParameter)
        .field("motions", &AnimState::motions);
}

void AnimatorController::describe(Schema<AnimatorController>& s) {
    s.field("parameters", &AnimatorController::parameters)
        .field("states", &AnimatorController::states)
        .field("transitions", &AnimatorController::transitions)
        .field("clips", &AnimatorController::clips)
        .field("defaultState", &AnimatorController::defaultState);
}

int AnimatorController::findState(std::string_view name) const {
    // Names are compared exactly, including case. With duplicates the first wins and later ones
    // cannot be reached by name, which holds for clips and parameters too.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimState& AnimatorController::addState(std::string name, std::string clip, bool loop, float speed) {
    AnimState st;
    st.name = std::move(name);
    st.clip = std::move(clip);
    st.loop = loop;
    st.speed = speed;
    states.push_back(std::move(st));
    // The reference points into the vector, so the next addState() may invalidate it; finish
    // setting up a state before adding another.
    return states.back();
}

AnimTransition& AnimatorController::addTransition(std::string from, std::string to) {
    AnimTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    // Appending sets priority, as the animator tries transitions in list order. A new one has
    // neither conditions nor an exit time, and is passed over until it gets one of them.
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimClip& AnimatorController::addClip(std::string name, float length) {
    AnimClip c;
    c.name = std::move(name);
    c.length = length;
    clips.push_back(std::move(c));
    // Valid only until clips grows again, like the references from the other add methods.
    return clips.back();
}

void AnimatorController::addParameter(std::string name, AnimParamType type, float defaultValue) {
    // The values fill the fields in their declared order. A new parameter changes the list size,
    // so an animator already playing this controller starts over at its next use.
    parameters.push_back({std::move(name), type, defaultValue});
}

}  // namespace puff
