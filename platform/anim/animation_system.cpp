/*
 * Keeps one shared list of enabled animators and steps them from an engine hook. Animators enter
 * and leave the list through the detail functions whether or not a system exists. Systems link
 * back through previous_, so the newest is the current instance and its destruction restores the
 * one before.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/time.h"

namespace puff {

namespace {
AnimationSystem* g_instance = nullptr;

std::vector<Ref<Animator>>& enabledAnimators() {
    static std::vector<Ref<Animator>> list;
    return list;
}
}  // namespace

namespace detail {
void addAnimator(Animator& a) {
    auto& list = enabledAnimators();
    // Adding an animator twice keeps its first place and prevents two steps in one frame.
    for (auto& r : list)
        if (r.get() == &a) return;
    list.emplace_back(&a);
}
void removeAnimator(Animator& a) {
    auto& list = enabledAnimators();
    // Drops references to destroyed animators in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Animator>& r) { return !r || r.get() == &a; }),
               list.end());
}
}  // namespace detail

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine), previous_(g_instance) {
    g_instance = this;
    hook_ = engine_.addHook(Phase::Animation, [this](float dt) { update(dt, Time::unscaledDelta()); });
}

AnimationSystem::~AnimationSystem() {
    if (g_instance == this) g_instance = previous_;
}

AnimationSystem* AnimationSystem::instance() { return g_instance; }

void AnimationSystem::update(float gameDelta, float realDelta) {
    // Events and IK listeners may enable, disable or destroy animators: walk a copy (taken
    // out of walk_ while it runs, so an update from inside a step makes its own).
    std::vector<Ref<Animator>> list = std::move(walk_);
    // An animator enabled during the walk is missing from this copy and takes its first step in
    // the next update.
    list.assign(enabledAnimators().begin(), enabledAnimators().end());
    for (auto& r : list) {
        Animator* a = r.get();
        // Tested just before each step, since an earlier step may have destroyed or disabled this
        // animator.
        if (!a || !a->isActiveAndEnabled()) continue;
        a->step(a->useUnscaledTime ? realDelta : gameDelta);
    }
    list.clear();
    walk_ = std::move(list);
    auto& live = enabledAnimators();
    // Pruned only after the walk, so references that died during it go too.
    live.erase(std::remove_if(live.begin(), live.end(), [](const Ref<Animator>& r) { return !r; }), live.end());
}

void registerAnimTypes() {
    TypeRegistry::add(Animator::staticType());
    TypeRegistry::add(AnimatorController::staticType());
}

}  // namespace puff
