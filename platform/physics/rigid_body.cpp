/*
 * Holds a body's settings and passes pushes on to the physics world. Setters store the value and
 * flag the body's slot, leaving the world to apply it later. Forces and velocities ask
 * WorldImpl::ready for the Bullet body: they act on it directly if there is one and gather in
 * pending_ otherwise. The velocity getters add pending amounts to what the body already has.
 * Enabling registers the component with the live world; disabling or destroying it takes it out.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"

namespace puff {

PUFF_DEFINE(RigidBody, Component)

void RigidBody::describe(Schema<RigidBody>& s) {
    s.field("mass", &RigidBody::mass_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("constraints", &RigidBody::constraints_)
        .field("collisionDetection", &RigidBody::collisionDetection_)
        .field("ignoreGroup", &RigidBody::ignoreGroup_)
        .op("WakeUp", &RigidBody::wakeUp)
        .op("SetKinematic", &RigidBody::setKinematic)
        .op("SetUseGravity", &RigidBody::setUseGravity);
}

namespace {
// Looked up on each call and not stored, since a world may appear or go away during a component's
// life.
detail::WorldImpl* worldOf() {
    auto* w = PhysicsWorld::instance();
    return w ? &w->impl() : nullptr;
}
}  // namespace

// The two flags are needed because setting a velocity to zero is also a request, which the values
// alone would not show.
bool RigidBody::Pending::any() const {
    return setVelocity || setAngular || impulse != Vec3(0) || angularImpulse != Vec3(0) ||
           angularVelocityChange != Vec3(0);
}

void RigidBody::changed() {
    if (auto* w = worldOf()) w->changed(*this);
}

void RigidBody::setHolder(Component* holder, void (*letGo)(Component&)) {
    holder_ = holder;
    letGo_ = holder ? letGo : nullptr;
}

// isKinematic_ is read again because letGo may have made the body dynamic. That change leaves the
// slot dirty, so ready() returns null and the push that caused it goes into pending_.
bool RigidBody::kinematicForPush() {
    if (!isKinematic_) return false;
    if (Component* h = holder_.get(); h && letGo_) letGo_(*h);
    return isKinematic_;
}

void RigidBody::setMass(float kg) {
    if (kg == mass_) return;
    mass_ = kg;
    changed();
}
void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Drops waiting pushes, so that they do not burst out when the body becomes dynamic again.
    if (kinematic) pending_ = {};
    changed();
}
void RigidBody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    changed();
}
void RigidBody::setDrag(float d) {
    if (d == drag_) return;
    drag_ = std::max(0.0f, d);
    changed();
}
void RigidBody::setAngularDrag(float d) {
    if (d == angularDrag_) return;
    angularDrag_ = std::max(0.0f, d);
    changed();
}
void RigidBody::setConstraints(int flags) {
    if (flags == constraints_) return;
    constraints_ = flags;
    changed();
}
void RigidBody::setCollisionDetection(CollisionDetection mode) {
    if (mode == collisionDetection_) return;
    collisionDetection_ = mode;
    changed();
}
void RigidBody::setIgnoreGroup(int group) {
    if (group == ignoreGroup_) return;
    ignoreGroup_ = group;
    changed();
}

namespace {
// The impulse (newton-seconds) that `mode` makes of `f` for a body of `mass`.
Vec3 asImpulse(const Vec3& f, ForceMode mode, float mass) {
    // With a step of 0.02 s and a mass of 2, an f of 10 gives 0.2 as Force, 10 as Impulse, 20 as
    // VelocityChange and 0.4 as Acceleration.
    switch (mode) {
        case ForceMode::Force: return f * Time::kFixedDelta;
        case ForceMode::Impulse: return f;
        case ForceMode::VelocityChange: return f * mass;
        case ForceMode::Acceleration: return f * (Time::kFixedDelta * mass);
    }
    return f;
}
}  // namespace

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (kinematicForPush()) return;
    // velocity() divides by the same lower limit, so a pending velocity change reads back
    // unchanged even when the mass is 0.
    const Vec3 j = asImpulse(force, mode, std::max(mass_, 1e-4f));
    auto* w = worldOf();
    if (btRigidBody* b = w ? w->ready(*this) : nullptr) {
        b->applyCentralImpulse(detail::toBt(j));
        b->activate(true);
    } else {
        pending_.impulse += j;
    }
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode) {
    if (kinematicForPush()) return;
    const Vec3 j = asImpulse(force, mode, std::max(mass_, 1e-4f));
    auto* w = worldOf();
    if (btRigidBody* b = w ? w->ready(*this) : nullptr) {
        // Bullet expects the point relative to the centre of mass, not in world coordinates.
        b->applyImpulse(detail::toBt(j), detail::toBt(worldPosition) - b->getCenterOfMassPosition());
        b->activate(true);
    } else {
        pending_.impulse += j;
        // The spin Bullet would have derived itself: an impulse of 2 along y, applied 1 to the
        // side along x, gives 2 about z.
        pending_.angularImpulse += glm::cross(worldPosition - worldCenterOfMass(), j);
    }
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (kinematicForPush()) return;
    // These two modes change the spin directly, while the other two go through the body's inertia.
    const bool massFree = mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration;
    const Vec3 amount =
        mode == ForceMode::Force || mode == ForceMode::Acceleration ? torque * Time::kFixedDelta : torque;
    auto* w = worldOf();
    btRigidBody* b = w ? w->ready(*this) : nullptr;
    if (massFree) {
        if (b) {
            // setAngularVelocity does not apply the angular factor, so it is multiplied in here to
            // keep frozen axes from turning. applyTorqueImpulse below does so itself.
            b->setAngularVelocity(b->getAngularVelocity() + detail::toBt(amount) * b->getAngularFactor());
            b->activate(true);
        } else {
            pending_.angularVelocityChange += amount;
        }
    } else if (b) {
        b->applyTorqueImpulse(detail::toBt(amount));
        b->activate(true);
    } else {
        pending_.angularImpulse += amount;
    }
}

Vec3 RigidBody::velocity() const {
    // While changes wait for the next step, what the body will move at once they are in:
    // the same a caller would read had the impulses gone straight into the body.
    const Vec3 pushed = isKinematic_ ? Vec3(0) : pending_.impulse / std::max(mass_, 1e-4f);
    if (pending_.setVelocity) return pending_.velocity + pushed;
    // The slot keeps its kinematic state until the switch is applied, so Bullet's velocity would
    // still be the one from following the transform.
    if (!isKinematic_ && slot_ && slot_->kinematic) return pushed;  // let go: it starts at rest
    if (slot_ && slot_->record && slot_->record->object)
        return detail::fromBt(slot_->record->object->getLinearVelocity()) + pushed;
    // Outside the world, the value saved by WorldImpl::remove is used.
    return lastVelocity_ + pushed;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (kinematicForPush()) return;
    auto* w = worldOf();
    if (btRigidBody* b = w ? w->ready(*this) : nullptr) {
        b->setLinearVelocity(detail::toBt(v));
        b->activate(true);
    } else {
        pending_.setVelocity = true;
        pending_.velocity = v;
        // A set velocity replaces earlier impulses but not later ones. For a mass of 2, setting 1
        // and then adding an impulse of 2 reads back as 1 + 2 / 2 = 2.
        pending_.impulse = Vec3(0);
    }
}

Vec3 RigidBody::angularVelocity() const {
    // A pending angular impulse is not included, because turning it into a velocity takes the
    // inertia.
    const Vec3 turned = pending_.angularVelocityChange;
    if (pending_.setAngular) return pending_.angular + turned;
    if (!isKinematic_ && slot_ && slot_->kinematic) return turned;
    if (slot_ && slot_->record && slot_->record->object)
        return detail::fromBt(slot_->record->object->getAngularVelocity()) + turned;
    return lastAngular_ + turned;
}

void RigidBody::setAngularVelocity(const Vec3& v) {
    if (kinematicForPush()) return;
    auto* w = worldOf();
    if (btRigidBody* b = w ? w->ready(*this) : nullptr) {
        b->setAngularVelocity(detail::toBt(v));
        b->activate(true);
    } else {
        pending_.setAngular = true;
        pending_.angular = v;
        // The spin of a pending impulse needs the body's inertia, known only once it is in:
        // it is kept and applied on top (a caller could not have read it back anyway).
        pending_.angularVelocityChange = Vec3(0);
    }
}

Vec3 RigidBody::worldCenterOfMass() const {
    // With no offset the object's own position is the answer, and the matrix need not be taken
    // apart.
    if (!slot_ || slot_->com == Vec3(0)) return transform().position();
    const WorldPose w = worldPose(transform());
    // The offset is stored without scale, so only the rotation is applied to it.
    return w.position + w.rotation * slot_->com;
}

Vec3 RigidBody::centerOfMass() const { return slot_ ? slot_->com : Vec3(0); }

bool RigidBody::isSleeping() const {
    auto* w = worldOf();
    btRigidBody* b = w ? w->ready(*this) : nullptr;
    // A body that is out of the world or has a change pending counts as awake.
    return b && !b->isActive();
}

void RigidBody::wakeUp() {
    auto* w = worldOf();
    if (btRigidBody* b = w ? w->ready(*this) : nullptr) b->activate(true);
}

void RigidBody::onEnable() {
    if (auto* w = worldOf()) w->add(*this);
}

void RigidBody::onDisable() {
    if (auto* w = worldOf()) w->remove(*this);
}

// After onDisable this finds slot_ already null, and the second removal does nothing.
void RigidBody::onDestroy() {
    if (auto* w = worldOf()) w->remove(*this);
}

}  // namespace puff
