/*
 * Adds the body, collider and joint types to the TypeRegistry; registerPhysicsTypes() has to run
 * before anything looks one of them up there.
 */
#include "platform/core/schema.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace puff {

void registerPhysicsTypes() {
    TypeRegistry::add(RigidBody::staticType());
    TypeRegistry::add(BoxCollider::staticType());
    TypeRegistry::add(SphereCollider::staticType());
    TypeRegistry::add(CapsuleCollider::staticType());
    TypeRegistry::add(MeshCollider::staticType());
    TypeRegistry::add(ConfigurableJoint::staticType());
}

}  // namespace puff
