// Pins the hands and feet of an animated body to target objects by inverse kinematics, under
// one global weight that StartBlend fades in and StopBlend fades out (bound to animation
// events, for instance). A goal without a target is left to the animation.
#pragma once
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {
class Animator;
}

class IkTests final : public puff::Behaviour {
    PUFF_TYPE(IkTests)
public:
    float leftFootPositionWeights = 1;
    float rightFootPositionWeights = 1;
    float leftHandPositionWeights = 1;
    float rightHandPositionWeights = 1;
    puff::Ref<puff::SceneObject> leftFootObj;
    puff::Ref<puff::SceneObject> RightFootObj;
    puff::Ref<puff::SceneObject> leftHandObj;
    puff::Ref<puff::SceneObject> RightHandObj;
    puff::Ref<puff::Animator> animator;
    bool LeftFootUseRotation = false;
    bool RightFootUseRotation = false;
    bool LeftHandUseRotation = false;
    bool RightHandUseRotation = false;
    float GlobalWeight = 0;

    void StartBlend();
    // Fades out; with `definitive` the rig then switches itself off.
    void StopBlend(bool definitive);
    // The animator's IK pass: sets the goals of the limbs that have targets.
    void OnAnimatorIK(int layer);

    static void describe(puff::Schema<IkTests>& s);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    puff::Routine blendIn();
    puff::Routine blendOut(bool definitive);
    puff::ListenerId listener_{};
    bool listening_ = false;
};
