// Steps every enabled animator once a frame in the engine's Animation phase, on game time
// (real time for animators that ask for it). Create it after the Engine and destroy it
// before; animators stand still while there is none.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace puff {

class Animator;

class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem* instance();

    // One step of every enabled animator, in the order they were enabled.
    void update(float gameDelta, float realDelta);

private:
    Engine& engine_;
    HookHandle hook_;
    AnimationSystem* previous_ = nullptr;
    std::vector<Ref<Animator>> walk_;  // the copy each update walks, kept for its memory
};

// Registers the animation component types for data files.
void registerAnimTypes();

namespace detail {
// The enabled animators, kept by the animators themselves.
void addAnimator(Animator& a);
void removeAnimator(Animator& a);
}  // namespace detail

}  // namespace puff
