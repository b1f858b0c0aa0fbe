/*
 * Pulls the hands and feet of an animated body towards target objects while its animator runs the
 * IK pass. On creation the component subscribes to the animator's signal, and each pass then reads
 * GlobalWeight, which the two blend routines move in small timed steps. A fade is therefore seen
 * only through the passes that follow it. Disabling the component keeps the subscription but makes
 * the handler return early; destruction removes it.
 */
#include "game/powerups/IkTests.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(IkTests, puff::Behaviour)

void IkTests::describe(puff::Schema<IkTests>& s) {
    s.field("leftFootPositionWeights", &IkTests::leftFootPositionWeights)
        .field("rightFootPositionWeights", &IkTests::rightFootPositionWeights)
        .field("leftHandPositionWeights", &IkTests::leftHandPositionWeights)
        .field("rightHandPositionWeights", &IkTests::rightHandPositionWeights)
        .field("leftFootObj", &IkTests::leftFootObj)
        .field("RightFootObj", &IkTests::RightFootObj)
        .field("leftHandObj", &IkTests::leftHandObj)
        .field("RightHandObj", &IkTests::RightHandObj)
        .field("LeftFootUseRotation", &IkTests::LeftFootUseRotation)
        .field("RightFootUseRotation", &IkTests::RightFootUseRotation)
        .field("LeftHandUseRotation", &IkTests::LeftHandUseRotation)
        .field("RightHandUseRotation", &IkTests::RightHandUseRotation)
        .field("GlobalWeight", &IkTests::GlobalWeight)
        .op("StartBlend", &IkTests::StartBlend)
        .op("StopBlend", &IkTests::StopBlend);
}

void IkTests::onCreate() {
    animator = get<puff::Animator>();
    if (puff::Animator* a = animator.get()) {
        // The listener holds a Ref and tests it, so a signal raised after this component is gone
        // does nothing.
        listener_ = a->ikPassSignal.add([self = puff::Ref<IkTests>(this)](int layer) {
            if (self) self->OnAnimatorIK(layer);
        });
        listening_ = true;
    }
}

void IkTests::onDestroy() {
    if (listening_)
        if (puff::Animator* a = animator.get()) a->ikPassSignal.remove(listener_);
    listening_ = false;
}

void IkTests::OnAnimatorIK(int) {
    // A rig switched off leaves the limbs to the animation.
    if (!isActiveAndEnabled()) return;
    puff::Animator* a = animator.get();
    if (!a) return;
    struct Goal {
        puff::IKGoal goal;
        float maxWeight;
        puff::SceneObject* target;
        bool useRotation;
        bool localRotation;
    };
    // Feet take the target's rotation relative to its parent, hands take its world rotation.
    const Goal goals[] = {
        {puff::IKGoal::LeftFoot, leftFootPositionWeights, leftFootObj.get(), LeftFootUseRotation, true},
        {puff::IKGoal::RightFoot, rightFootPositionWeights, RightFootObj.get(), RightFootUseRotation, true},
        {puff::IKGoal::LeftHand, leftHandPositionWeights, leftHandObj.get(), LeftHandUseRotation, false},
        {puff::IKGoal::RightHand, rightHandPositionWeights, RightHandObj.get(), RightHandUseRotation, false},
    };
    for (const Goal& g : goals) {
        if (!g.target) continue;
        // The global weight is a cap, not a factor: with a limb maximum of 0.6, a GlobalWeight of
        // 0.3 gives 0.3, and anything from 0.6 up gives 0.6.
        const float w = std::min(g.maxWeight, GlobalWeight);
        a->setIKPositionWeight(g.goal, w);
        a->setIKPosition(g.goal, g.target->transform().position());
        if (g.useRotation) {
            a->setIKRotationWeight(g.goal, w);
            a->setIKRotation(
                g.goal, g.localRotation ? g.target->transform().localRotation() : g.target->transform().rotation());
        }
    }
}

void IkTests::StartBlend() { startRoutine(blendIn()); }

void IkTests::StopBlend(bool definitive) { startRoutine(blendOut(definitive)); }

// Restarts from 0 whatever the current weight is. The test follows the write, so the last value
// stored is the first one above 1; a limb maximum of 1 caps it in OnAnimatorIK.
puff::Routine IkTests::blendIn() {
    float v = 0;
    do {
        v += 0.05f;
        co_await puff::seconds(0.01f);
        GlobalWeight = v;
    } while (v <= 1);
    co_await puff::nextFrame();
}

// Starts at the current weight, so a fade-in stopped at 0.5 fades from 0.5. The component is
// disabled only after the loop, because OnAnimatorIK ignores passes once it is off.
puff::Routine IkTests::blendOut(bool definitive) {
    float v = GlobalWeight;
    while (v >= 0) {
        v -= 0.05f;
        co_await puff::seconds(0.02f);
        GlobalWeight = v;
    }
    if (definitive) setEnabled(false);
    co_await puff::nextFrame();
}
