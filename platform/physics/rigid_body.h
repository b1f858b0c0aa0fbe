// A rigid body: the object (and the colliders of its subtree that belong to it) moved by
// the physics world. Dynamic bodies write their transform after every step; a changed
// transform teleports a dynamic body (keeping its velocity); kinematic bodies follow their
// transform and push dynamic ones. Forces, impulses and velocities set before the body is
// in the world, or while a change to it is pending, are applied at the next physics step.
// Without a PhysicsWorld every call does nothing.
#pragma once
#include "platform/core/object.h"

namespace puff {

namespace detail {
struct BodySlot;
struct WorldImpl;
}  // namespace detail

enum class ForceMode {
    Force = 0,           // newtons, over one physics step
    Impulse = 1,         // newton-seconds, at once
    VelocityChange = 2,  // metres per second, at once, whatever the mass
    Acceleration = 3,    // metres per second squared, over one physics step, whatever the mass
};

enum class CollisionDetection {
    Discrete = 0,
    Continuous = 1,  // swept, for small fast bodies (syringes) that would pass through thin things
};

// Freeze flags for RigidBody::constraints (may be combined).
namespace Freeze {
inline constexpr int None = 0;
inline constexpr int PositionX = 2, PositionY = 4, PositionZ = 8, Position = 14;
inline constexpr int RotationX = 16, RotationY = 32, RotationZ = 64, Rotation = 112;
inline constexpr int All = 126;
}  // namespace Freeze

class RigidBody final : public Component {
    PUFF_TYPE(RigidBody)
public:
    static void describe(Schema<RigidBody>& s);

    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return isKinematic_; }
    // Switching to dynamic starts the body at rest.
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    int constraints() const { return constraints_; }
    void setConstraints(int freezeFlags);
    CollisionDetection collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(CollisionDetection mode);
    // Bodies sharing a non-zero group never touch each other (a ragdoll's own bones).
    int ignoreGroup() const { return ignoreGroup_; }
    void setIgnoreGroup(int group);

    // A body made kinematic on behalf of `holder` (a ragdoll holding its bones on their
    // animation): a push (force, impulse, torque or velocity) first calls `letGo(holder)`,
    // which is to make it dynamic again, so that the push moves it as it would have moved
    // the body before it was held. Cleared with a null holder (and when the holder is gone).
    void setHolder(Component* holder, void (*letGo)(Component& holder));

    // No effect on kinematic bodies (unless their holder lets them go). Wakes the body.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    // The object's placement (where the body's transform is).
    Vec3 position() const { return transform().position(); }
    Vec3 worldCenterOfMass() const;
    // The centre of mass in the object's space (unscaled), from the body's colliders.
    Vec3 centerOfMass() const;
    bool isSleeping() const;
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend struct detail::WorldImpl;
    void changed();
    // Kinematic and staying so: the holder, if any, was asked to let go first.
    bool kinematicForPush();
    struct Pending {
        Vec3 impulse{0};  // world, applied at the centre of mass
        Vec3 angularImpulse{0};
        Vec3 angularVelocityChange{0};
        bool setVelocity = false, setAngular = false;
        Vec3 velocity{0}, angular{0};
        bool any() const;
    };

    float mass_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    int constraints_ = 0;
    CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
    int ignoreGroup_ = 0;

    Ref<Component> holder_;
    void (*letGo_)(Component&) = nullptr;
    Pending pending_;
    Vec3 lastVelocity_{0}, lastAngular_{0};  // kept while the body is out of the world
    detail::BodySlot* slot_ = nullptr;
};

}  // namespace puff
