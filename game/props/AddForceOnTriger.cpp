/*
 * Applies one impulse vector to rigid bodies, either to a single collider reported by the trigger
 * callbacks or to everything a sphere query finds at the moment of an operation. The trigger path
 * is gated by IsEnabled. The query path goes through overlap and push, and its delayed kill runs
 * as a routine.
 */
#include "game/props/AddForceOnTriger.h"

#include "game/shooting/IDamagiable.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

PUFF_DEFINE(AddForceOnTriger, puff::Behaviour)

void AddForceOnTriger::describe(puff::Schema<AddForceOnTriger>& s) {
    s.field("IsEnabled", &AddForceOnTriger::IsEnabled)
        .field("force", &AddForceOnTriger::force)
        .field("KillDamagiable", &AddForceOnTriger::KillDamagiable)
        .op("Enable", &AddForceOnTriger::Enable)
        .op("Add", &AddForceOnTriger::Add)
        .op("SimpleAdd", &AddForceOnTriger::SimpleAdd)
        .op("Kill", &AddForceOnTriger::Kill);
}

void AddForceOnTriger::onTriggerStay(puff::Collider& other) {
    // The engine tells stays on physics ticks; one enabling serves exactly one collider.
    if (!IsEnabled) return;
    // Cleared before the damage and the impulse, so a trigger callback they set off finds the
    // volume already spent.
    IsEnabled = false;
    if (auto* target = other.object().get<IDamagiable>()) target->DamageSimple(100);
    if (puff::RigidBody* body = other.attachedRigidbody()) body->addForce(force, puff::ForceMode::Impulse);
}

std::vector<puff::Collider*> AddForceOnTriger::overlap() const {
    const auto* sphere = object().get<puff::SphereCollider>();
    if (!sphere) return {};
    return puff::Physics::overlapSphere(transform().transformPoint(sphere->center()), sphere->radius());
}

void AddForceOnTriger::push(const std::vector<puff::Collider*>& colliders, const puff::Vec3& force) {
    // Once per collider: a body with several colliders in the sphere gets several impulses.
    for (puff::Collider* c : colliders)
        if (puff::RigidBody* body = c->attachedRigidbody()) body->addForce(force, puff::ForceMode::Impulse);
}

void AddForceOnTriger::SimpleAdd() { push(overlap(), force); }

puff::Routine AddForceOnTriger::GoAdd() {
    const std::vector<puff::Collider*> found = overlap();
    // Refs, because a collider may be destroyed during the wait and a raw pointer would then
    // dangle.
    std::vector<puff::Ref<puff::Collider>> reached(found.begin(), found.end());
    push(found, force);
    co_await puff::seconds(1);
    for (auto& c : reached) {
        if (!c) continue;  // gone since the push
        // Read after the wait, so switching KillDamagiable off within that second spares the
        // targets.
        if (!KillDamagiable) continue;
        if (auto* target = c->object().get<IDamagiable>()) target->DamageSimple(1000);
    }
}

void AddForceOnTriger::Add() {
    // GoAdd does its own push, so either branch pushes once.
    if (KillDamagiable) startRoutine(GoAdd());
    else SimpleAdd();
}

// Hurts at once, without a push or a delay, and does nothing while KillDamagiable is off.
void AddForceOnTriger::Kill() {
    const std::vector<puff::Collider*> found = overlap();
    std::vector<puff::Ref<puff::Collider>> reached(found.begin(), found.end());
    // Each Ref is tested just before use, since damaging one target may destroy a later one.
    for (auto& c : reached) {
        if (!c || !KillDamagiable) continue;
        if (auto* target = c->object().get<IDamagiable>()) target->DamageSimple(1000);
    }
}
