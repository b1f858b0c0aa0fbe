/*
 * Holds the list of enabled brains and steps them from a Camera phase hook, passing on both the
 * hook's scaled delta and the unscaled one. The list is static, not a member, so brains can enroll
 * before any CameraSystem exists. The newest system is the instance and puts its predecessor back
 * when it dies.
 */
#include "platform/camera/camera_system.h"

#include <algorithm>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/time.h"

namespace puff {

namespace {
CameraSystem* g_instance = nullptr;

std::vector<Ref<CameraBrain>>& brains() {
    static std::vector<Ref<CameraBrain>> list;
    return list;
}
}  // namespace

namespace detail {
void addBrain(CameraBrain& b) {
    // Removing first keeps a brain in the list once, so it is not stepped twice per frame.
    removeBrain(b);
    brains().emplace_back(&b);
}
void removeBrain(CameraBrain& b) {
    auto& list = brains();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<CameraBrain>& r) { return !r || r.get() == &b; }),
               list.end());
}
}  // namespace detail

CameraSystem::CameraSystem(Engine& engine) : engine_(engine), previous_(g_instance) {
    g_instance = this;
    hook_ = engine_.addHook(Phase::Camera, [this](float dt) { update(dt, Time::unscaledDelta()); });
}

CameraSystem::~CameraSystem() {
    if (g_instance == this) g_instance = previous_;
}

CameraSystem* CameraSystem::instance() { return g_instance; }

void CameraSystem::update(float gameDelta, float realDelta) {
    // Walks a copy, so a brain added or removed during a step cannot invalidate the loop.
    std::vector<Ref<CameraBrain>> list = brains();
    for (auto& r : list)
        if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled()) b->step(gameDelta, realDelta);
}

void registerCameraTypes() {
    TypeRegistry::add(Camera::staticType());
    TypeRegistry::add(VirtualCamera::staticType());
    TypeRegistry::add(CameraBrain::staticType());
}

}  // namespace puff
