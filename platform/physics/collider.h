// The base of every collider. A collider's layer is its object's layer. Its body is the
// RigidBody on its object or the nearest ancestor (attachedRigidbody()).
//
// How colliders become collision objects:
// - A collider without a body is static: it follows its transform (teleported), and two
//   static colliders never touch. Once it moves after its first physics step it counts as
//   moving (like a kinematic body): it then raises trigger events with static triggers, so
//   an object moved by a path follower finds the triggers it rides through.
// - A non-trigger collider on the body's layer is part of its body's compound shape.
// - A trigger under a body, or a collider whose layer differs from its body's (hit boxes on
//   "NoCollision" under bone bodies), is its own kinematic collision object kept in step with
//   its transform every physics step. It still reports its body as attachedRigidbody(), and
//   never touches its own body.
#pragma once
#include <vector>

#include "platform/core/object.h"

namespace puff {

class RigidBody;
namespace detail {
struct ColliderSlot;
struct WorldImpl;
}  // namespace detail

// The geometry of a collider in its object's space (before the object's scale).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, ConvexHull };
    Kind kind = Kind::Box;
    Vec3 center{0};
    Vec3 size{1};                               // box
    float radius = 0.5f;                        // sphere, capsule
    float height = 2;                           // capsule, end to end
    int direction = 1;                          // capsule axis: 0 X, 1 Y, 2 Z
    const std::vector<Vec3>* points = nullptr;  // convex hull
};

class Collider : public Component {
    PUFF_TYPE(Collider)
public:
    static void describe(Schema<Collider>& s);

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    int layer() const { return object().layer; }
    // The enabled body on this object or the nearest ancestor (null when none).
    RigidBody* attachedRigidbody() const;

    virtual void shape(ShapeDesc& out) const = 0;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Subclasses call this when their geometry changed.
    void geometryChanged();

private:
    friend struct detail::WorldImpl;
    bool isTrigger_ = false;
    detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace puff
