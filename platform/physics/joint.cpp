/*
 * Holds a joint's settings and hands them to the live PhysicsWorld, whose WorldImpl owns the
 * constraint. The setters store their values and then notify the world. Those that change the
 * pivot, the axes or the connected body also clear hasConnectedFrame_, so the rest relation is
 * taken anew. With no world alive, values are merely stored.
 */
#include "platform/physics/joint.h"

#include "platform/core/value_type.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace puff {

PUFF_DEFINE(ConfigurableJoint, Component)

void ConfigurableJoint::describe(Schema<ConfigurableJoint>& s) {
    // The connected frame is not listed: it is runtime state, taken when the joint connects.
    s.field("connectedBody", &ConfigurableJoint::connectedBody_)
        .field("anchor", &ConfigurableJoint::anchor_)
        .field("axis", &ConfigurableJoint::axis_)
        .field("secondaryAxis", &ConfigurableJoint::secondaryAxis_)
        .field("lowTwistLimit", &ConfigurableJoint::lowTwist_)
        .field("highTwistLimit", &ConfigurableJoint::highTwist_)
        .field("swing1Limit", &ConfigurableJoint::swing1_)
        .field("swing2Limit", &ConfigurableJoint::swing2_)
        .field("enableCollision", &ConfigurableJoint::enableCollision_);
}

void ConfigurableJoint::changed() {
    if (auto* w = PhysicsWorld::instance()) w->impl().changed(*this);
}

void ConfigurableJoint::setConnectedBody(RigidBody* body) {
    // Setting the same body again must not drop the rest relation already taken.
    if (connectedBody_.get() == body) return;
    connectedBody_ = Ref<RigidBody>(body);
    hasConnectedFrame_ = false;
    changed();
}

void ConfigurableJoint::setAnchor(const Vec3& a) {
    anchor_ = a;
    hasConnectedFrame_ = false;
    changed();
}

void ConfigurableJoint::setAxes(const Vec3& axis, const Vec3& secondaryAxis) {
    axis_ = axis;
    secondaryAxis_ = secondaryAxis;
    hasConnectedFrame_ = false;
    changed();
}

void ConfigurableJoint::setLimits(float lowTwist, float highTwist, float swing1, float swing2) {
    // hasConnectedFrame_ stays as it is, so new limits do not turn the current pose into the rest
    // pose.
    lowTwist_ = lowTwist;
    highTwist_ = highTwist;
    swing1_ = swing1;
    swing2_ = swing2;
    changed();
}

// A slot may exist without a constraint, so both are tested.
bool ConfigurableJoint::connected() const { return slot_ && slot_->constraint; }

void ConfigurableJoint::onEnable() {
    if (auto* w = PhysicsWorld::instance()) w->impl().add(*this);
}

void ConfigurableJoint::onDisable() {
    if (auto* w = PhysicsWorld::instance()) w->impl().remove(*this);
}

void ConfigurableJoint::onDestroy() {
    if (auto* w = PhysicsWorld::instance()) w->impl().remove(*this);
}

}  // namespace puff
