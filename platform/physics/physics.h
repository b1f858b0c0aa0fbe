// Scene queries and pair filters, on the live PhysicsWorld (they find nothing without one).
// Queries filter by their own layer mask, not by the collision matrix, so hit boxes on
// "NoCollision" (which only flying syringes touch) are found. Disabled colliders and colliders on
// inactive objects are never returned. Triggers are included unless asked otherwise.
// Returned pointers are valid for the current call chain only; keep Ref<Collider> beyond it.
#pragma once
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace puff {

class Collider;
class RigidBody;

enum class QueryTriggers { Include, Ignore };

struct RayHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the collider's attached body, if any
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

namespace Physics {

// The nearest hit along the ray (direction need not be unit; zero finds nothing). A ray
// that starts inside a collider does not hit that collider. maxDistance may be infinite.
std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                              LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::Include);
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RayHit* out,
             QueryTriggers triggers = QueryTriggers::Include);
// Every collider the ray passes into, nearest first, each once.
std::vector<RayHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                               LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::Include);

// Every collider overlapping the sphere, each once (a body with several colliders appears
// once per collider), in no promised order.
std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::all(),
                                     QueryTriggers triggers = QueryTriggers::Include);

// The two colliders never touch (or stop ignoring each other). Permanent while both live;
// a == b is harmless. Takes effect from the next physics step.
void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
bool isIgnoring(const Collider& a, const Collider& b);

Vec3 gravity();
void setGravity(const Vec3& g);

}  // namespace Physics
}  // namespace puff
