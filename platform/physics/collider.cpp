/*
 * Keeps the physics world informed about a collider: enabling adds it, disabling or destroying
 * removes it, and trigger or shape changes are reported. Without a world these calls are skipped,
 * though the collider's own fields still change.
 */
#include "platform/physics/collider.h"

#include "platform/core/value_type.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace puff {

PUFF_DEFINE(Collider, Component)

void Collider::describe(Schema<Collider>& s) { s.field("isTrigger", &Collider::isTrigger_); }

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (auto* w = PhysicsWorld::instance()) w->impl().changed(*this, false);
}

RigidBody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object; a disabled body is passed over and the
    // search goes on upward.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* b = t->object().get<RigidBody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Collider::onEnable() {
    if (auto* w = PhysicsWorld::instance()) w->impl().add(*this);
}

void Collider::onDisable() {
    if (auto* w = PhysicsWorld::instance()) w->impl().remove(*this);
}

void Collider::onDestroy() {
    if (auto* w = PhysicsWorld::instance()) {
        w->impl().remove(*this);
        // Disabling doesn't do this; only destruction drops the ignores.
        w->impl().forgetIgnores(*this);
    }
}

void Collider::geometryChanged() {
    if (auto* w = PhysicsWorld::instance()) w->impl().changed(*this, true);
}

}  // namespace puff
