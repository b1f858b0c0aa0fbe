// A virtual camera: a pose the main camera can take. It follows a target at an offset and
// turns to look at another, each with optional damping; without targets it keeps the pose
// of its own object. A target that is destroyed leaves the camera where it last was. Among
// the active ones the highest priority is live, and of equals the one activated last.
#pragma once
#include "platform/core/object.h"

namespace puff {

class VirtualCamera : public Component {
    PUFF_TYPE(VirtualCamera)
public:
    static void describe(Schema<VirtualCamera>& s);

    int priority = 10;
    Ref<SceneObject> follow;
    Ref<SceneObject> lookAt;
    Vec3 followOffset{0};
    bool offsetInTargetSpace = false;  // turn the offset with the follow target
    Vec3 lookAtOffset{0};              // world offset of the point looked at
    float positionDamping = 0;         // seconds (time constant); 0 sticks to the target
    float rotationDamping = 0;
    float fieldOfView = 0;  // degrees for the main camera; 0 keeps its own

    void setFollow(Transform* target);
    void setLookAt(Transform* target);
    Transform* followTarget() const;
    Transform* lookAtTarget() const;
    void setPriority(int p) { priority = p; }

    // Moves this object to this frame's pose; snap skips the damping (on going live).
    void updatePose(float dt, bool snap);
    // The live virtual camera, or null when none is active.
    static VirtualCamera* live();
    long activation() const { return activation_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    long activation_ = 0;
};

}  // namespace puff
