/*
 * Active virtual cameras enroll in a static list when enabled and leave it when disabled or
 * destroyed. live() picks one of them by priority and activation number, and updatePose moves a
 * camera towards its follow target before turning it to its look-at target. CameraBrain calls
 * both, so a camera that is not live does not get its pose updated from there.
 */
#include "platform/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(VirtualCamera, Component)

namespace {
std::vector<Ref<VirtualCamera>>& activeCameras() {
    static std::vector<Ref<VirtualCamera>> list;
    return list;
}
// Grows with each enable, so re-enabling a camera makes it win ties against equals enabled
// earlier.
long g_activations = 0;

void forget(VirtualCamera& c) {
    auto& list = activeCameras();
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<VirtualCamera>& r) { return !r || r.get() == &c; }),
        list.end());
}

// Share of the remaining distance to cover in this step. The exponential makes two steps of dt/2
// cover as much as one of dt towards a still target; damping 0.5 with dt 0.1 gives about 0.18.
// Damping is tested first, so an undamped camera still sticks to its target when dt is 0.
float dampFactor(float damping, float dt) {
    if (!(damping > 0)) return 1;
    if (!(dt > 0)) return 0;
    return 1 - std::exp(-dt / damping);
}
}  // namespace

void VirtualCamera::describe(Schema<VirtualCamera>& s) {
    s.field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace)
        .field("lookAtOffset", &VirtualCamera::lookAtOffset)
        .field("positionDamping", &VirtualCamera::positionDamping)
        .field("rotationDamping", &VirtualCamera::rotationDamping)
        .field("fieldOfView", &VirtualCamera::fieldOfView)
        .op("SetPriority", &VirtualCamera::setPriority);
}

void VirtualCamera::onEnable() {
    forget(*this);
    activation_ = ++g_activations;
    activeCameras().emplace_back(this);
}
void VirtualCamera::onDisable() { forget(*this); }
void VirtualCamera::onDestroy() { forget(*this); }

void VirtualCamera::setFollow(Transform* target) { follow = Ref<SceneObject>(target ? &target->object() : nullptr); }
void VirtualCamera::setLookAt(Transform* target) { lookAt = Ref<SceneObject>(target ? &target->object() : nullptr); }
Transform* VirtualCamera::followTarget() const {
    SceneObject* o = follow.get();
    return o ? &o->transform() : nullptr;
}
Transform* VirtualCamera::lookAtTarget() const {
    SceneObject* o = lookAt.get();
    return o ? &o->transform() : nullptr;
}

VirtualCamera* VirtualCamera::live() {
    VirtualCamera* best = nullptr;
    for (auto& r : activeCameras()) {
        VirtualCamera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // With priorities 10, 10 and 5 and activations 1, 2 and 3, the second camera wins:
        // activation counts only between equal priorities.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation_ > best->activation_))
            best = c;
    }
    return best;
}

void VirtualCamera::updatePose(float dt, bool snap) {
    Transform& self = transform();
    Vec3 pos = self.position();
    if (Transform* f = followTarget()) {
        Vec3 offset = offsetInTargetSpace ? f->rotation() * followOffset : followOffset;
        Vec3 want = f->position() + offset;
        pos = snap ? want : pos + (want - pos) * dampFactor(positionDamping, dt);
        self.setPosition(pos);
    }
    if (Transform* l = lookAtTarget()) {
        // Aims from the position just computed, not the one before the follow step, so the view
        // does not lag behind the move.
        Vec3 dir = safeNormalize(l->position() + lookAtOffset - pos);
        if (dir != Vec3(0)) {  // standing on the point looked at: keep the last rotation
            Quat want = lookRotation(dir, kUp);
            self.setRotation(snap ? want : slerp(self.rotation(), want, dampFactor(rotationDamping, dt)));
        }
    }
}

}  // namespace puff
