/*
 * Divides the wall time of each engine frame among its parts with a single running timestamp. Each
 * mark charges the time since the previous mark to one part and starts the next span, so the parts
 * add up to the bracketed frame. Hooks from attachBefore close the span leading up to a phase,
 * those from attachAfter the span of the systems' hooks in it, and two Bullet callbacks split the
 * physics step. The hooks and callbacks hold this object's address, so it must not move while they
 * are attached.
 */
#include "bench/game_phase_clock.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/engine.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"

namespace gamebench {

using puff::Phase;

// Each hook closes the span that ends at it; the part named is where that span belongs.
void PhaseClock::attachBefore(puff::Engine& e) {
    hooks_.push_back(e.addHook(Phase::FrameBegin, [this](float) { mark(Part::FrameBegin); }));
    // With two ticks in a frame, the gap before the first goes to Starts and the gap before the
    // second to TickHooks.
    hooks_.push_back(e.addHook(Phase::PhysicsTickBegin, [this](float) {
        // Before the first tick of a frame: the start steps ran since the frame began.
        mark(ticksThisFrame_ == 0 ? Part::Starts : Part::TickHooks);
        ++ticksThisFrame_;
        ++ticks_;
    }));
    hooks_.push_back(e.addHook(Phase::PhysicsStep, [this](float) { mark(Part::PhysicsTicks); }));
    hooks_.push_back(e.addHook(Phase::PhysicsTickEnd, [this](float) { mark(Part::TickHooks); }));
    hooks_.push_back(e.addHook(Phase::Animation, [this](float) {
        // Without a physics tick this frame the span also holds the start steps.
        mark(Part::FrameTicks);
    }));
    hooks_.push_back(e.addHook(Phase::Tweens, [this](float) { mark(Part::Animation); }));
    hooks_.push_back(e.addHook(Phase::Camera, [this](float) { mark(Part::LateTicks); }));
    hooks_.push_back(e.addHook(Phase::UiLayout, [this](float) { mark(Part::Camera); }));
    hooks_.push_back(e.addHook(Phase::Render, [this](float) { mark(Part::UiLayout); }));
    hooks_.push_back(e.addHook(Phase::FrameEnd, [this](float) { mark(Part::EndOfFrame); }));
}

namespace {
// Bullet takes plain function pointers here, so the clock is reached through the world's user
// pointer, which setInternalTickCallback stores.
void bulletTickStarts(btDynamicsWorld* w, btScalar) {
    static_cast<PhaseClock*>(w->getWorldUserInfo())->mark(Part::PhysicsSync);
}
void bulletTickEnds(btDynamicsWorld* w, btScalar) {
    static_cast<PhaseClock*>(w->getWorldUserInfo())->mark(Part::Simulation);
}
}  // namespace

void PhaseClock::attachAfter(puff::Engine& e) {
    // Without a physics world the callbacks are left out, and PhysicsSync and Simulation stay at
    // zero.
    if (puff::PhysicsWorld* w = puff::PhysicsWorld::instance()) {
        btDiscreteDynamicsWorld& bullet = w->impl().world;
        // The last argument picks the callback before the tick (true) or after it (false). Both
        // calls pass the same pointer because the world keeps only one.
        bullet.setInternalTickCallback(&bulletTickStarts, this, true);
        bullet.setInternalTickCallback(&bulletTickEnds, this, false);
    }
    hooks_.push_back(e.addHook(Phase::FrameBegin, [this](float) { mark(Part::FrameBegin); }));
    hooks_.push_back(e.addHook(Phase::PhysicsTickBegin, [this](float) { mark(Part::TickHooks); }));
    hooks_.push_back(e.addHook(Phase::PhysicsStep, [this](float) { mark(Part::PhysicsOut); }));
    hooks_.push_back(e.addHook(Phase::PhysicsTickEnd, [this](float) { mark(Part::TickHooks); }));
    hooks_.push_back(e.addHook(Phase::Animation, [this](float) { mark(Part::Animation); }));
    hooks_.push_back(e.addHook(Phase::Tweens, [this](float) { mark(Part::Tweens); }));
    hooks_.push_back(e.addHook(Phase::Camera, [this](float) { mark(Part::Camera); }));
    hooks_.push_back(e.addHook(Phase::UiLayout, [this](float) { mark(Part::UiLayout); }));
    hooks_.push_back(e.addHook(Phase::Render, [this](float) { mark(Part::EndOfFrame); }));
    hooks_.push_back(e.addHook(Phase::FrameEnd, [this](float) { mark(Part::EndOfFrame); }));
}

void PhaseClock::beginFrame() {
    running_ = true;
    ticksThisFrame_ = 0;
    last_ = Clock::now();
}

// The closing mark must come before running_ is cleared, or the tail of the frame would be
// dropped.
void PhaseClock::endFrame() {
    mark(Part::EndOfFrame);
    running_ = false;
    ++frames_;
}

// Marks outside a bracketed frame are ignored, so hooks that fire during a direct scene load add
// nothing.
void PhaseClock::mark(Part p) {
    if (!running_) return;
    const Clock::time_point now = Clock::now();
    ns_[static_cast<int>(p)] += std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
    last_ = now;
}

// Leaves the running span alone: a reset within a frame still counts the rest of that frame.
void PhaseClock::reset() {
    ns_.fill(0);
    frames_ = ticks_ = 0;
}

double PhaseClock::totalSeconds() const {
    std::int64_t sum = 0;
    for (auto n : ns_) sum += n;
    return sum * 1e-9;
}

}  // namespace gamebench
