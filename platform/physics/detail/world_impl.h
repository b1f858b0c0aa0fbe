// Inside the physics world (Bullet included): the records that tie components to collision
// objects, and the world's bookkeeping. Only the physics library's sources include this.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/contact.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace puff {

class Behaviour;
class Collider;
class ConfigurableJoint;
class PhysicsWorld;
class RigidBody;
class SceneObject;

namespace detail {

// A placement without scale.
struct Pose {
    Vec3 p{0};
    Quat q{1, 0, 0, 0};
    Pose operator*(const Pose& o) const { return {p + q * o.p, q * o.q}; }
    Pose inverse() const {
        Quat iq = glm::conjugate(q);
        return {iq * -p, iq};
    }
};

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.q), toBt(p.p)); }
inline Pose poseFromBt(const btTransform& t) {
    return {fromBt(t.getOrigin()), glm::normalize(fromBt(t.getRotation()))};
}

// Static: a body-less collider that has not moved since its first step. Moving: a body-less
// collider that moved later, or a collider riding with a body on its own (kinematic in Bullet).
enum class Motion : std::uint8_t { Static, Moving, Kinematic, Dynamic };

struct BodySlot;
struct ColliderSlot;

// One collision object in the Bullet world (always a btRigidBody; mass 0 unless dynamic).
struct Record {
    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;
    BodySlot* body = nullptr;        // a body's collision object
    ColliderSlot* single = nullptr;  // a collider's own collision object
    BodySlot* owner = nullptr;       // single: the body it rides with, if any
    Motion motion = Motion::Static;
    int layer = 0;
    bool trigger = false;
    bool solid = true;  // false: a body without colliders (touches nothing, found by nothing)
    int ignoreGroup = 0;
    long createdStep = 0;
};

struct ColliderSlot {
    Collider* collider = nullptr;  // null once the collider left the world
    std::uint32_t id = 0;          // new for every time it enters the world
    bool dead = false;
    std::unique_ptr<btCollisionShape> shape;
    Pose shapeLocal;  // the shape in its object's unscaled frame
    float volume = 0;
    Vec3 scale{1};  // the object's scale the shape was built for
    std::unique_ptr<Record> own;
    BodySlot* body = nullptr;  // the body whose compound holds it
    Pose partPose;             // as a compound part: the shape in the body object's frame
    std::uint64_t seenVersion = 0;
    // The tree and the set of bodies when it last looked for its body: unchanged, so is that.
    std::uint64_t seenHierarchy = 0, seenBodies = 0;
    int layer = 0;
    bool trigger = false;
    bool dirty = true;       // attachment, layer or trigger to re-apply
    bool shapeDirty = true;  // the geometry to rebuild
    bool promote = false;    // a static collider that moved: becomes moving at the next flush
};

struct BodySlot {
    RigidBody* body = nullptr;
    std::uint32_t id = 0;
    bool dead = false;
    std::unique_ptr<Record> record;
    std::vector<ColliderSlot*> parts;  // in compound child order
    Vec3 com{0};                       // centre of mass in the object's unscaled frame
    std::uint64_t seenVersion = 0;
    bool dirty = true;
    bool kinematic = false;
    int depth = 0;
    btVector3 preVelocity{0, 0, 0}, preAngular{0, 0, 0};
};

struct JointSlot {
    ConfigurableJoint* joint = nullptr;
    bool dead = false;
    bool dirty = true;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodySlot* a = nullptr;
    BodySlot* b = nullptr;
};

// A pair of touching colliders, as remembered from one step to the next.
struct TrackedPair {
    std::uint64_t key = 0;
    ColliderSlot* lo = nullptr;
    ColliderSlot* hi = nullptr;
    bool trigger = false;
};

struct StepPair {
    TrackedPair pair;
    bool touchNow = false;
    int count = 0;
    std::array<ContactPoint, 4> points;  // seen from lo (normals point towards lo)
    Vec3 relativeVelocity{0};            // hi's velocity minus lo's
};

enum class EventKind { ContactBegin, TriggerEnter, TriggerStay, TriggerExit };

struct PendingEvent {
    EventKind kind;
    ColliderSlot* lo;
    ColliderSlot* hi;
    std::uint32_t loId, hiId;
    Vec3 relativeVelocity{0};
    int count = 0;
    std::array<ContactPoint, 4> points;
};

struct IgnoreKey {
    std::uint64_t a, b;
    bool operator==(const IgnoreKey&) const = default;
};
struct IgnoreKeyHash {
    std::size_t operator()(const IgnoreKey& k) const {
        return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
};

// What the game asks of Bullet, set on the game's world and on the benchmarks' bare copies of
// it alike.
// - The solver stops iterating once a sweep over all rows changes the velocities by less than
//   kSolverResidual (the sum of the squared changes, (m/s)^2: about 1 cm/s in all), so a world
//   at rest or in steady motion costs a few sweeps instead of all ten, while ragdolls that are
//   falling or being hit still get every one.
// - The broadphase stretches a moving object's box ahead of it by kBroadphasePrediction of its
//   half size, so that a bone walking with its enemy leaves its box (and is re-inserted and
//   tested against the whole tree) a few times less often. Pairs are found a little earlier;
//   what touches is still decided by the narrowphase.
inline constexpr int kSolverIterations = 10;
inline constexpr float kSolverResidual = 1e-4f;
inline constexpr float kBroadphasePrediction = 0.25f;
void configureBullet(btContactSolverInfo& solver, btDbvtBroadphase& broadphase);

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();

    // Components entering and leaving the world, and their changes.
    void add(Collider& c);
    void remove(Collider& c);
    void changed(Collider& c, bool geometry);
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void changed(RigidBody& b);
    void add(ConfigurableJoint& j);
    void remove(ConfigurableJoint& j);
    void changed(ConfigurableJoint& j);
    void forgetIgnores(const Collider& c);
    void setIgnore(Collider& a, Collider& b, bool ignore);
    bool ignored(const Collider& a, const Collider& b) const;

    // Body access for the component (null unless the body is in the world and up to date).
    btRigidBody* ready(const RigidBody& b) const;
    void applyPending(BodySlot& b);

    void step(float dt);
    void prepareQuery();
    // forStep: a collider that touches nothing is only checked for a new layer (queries
    // look at the rest themselves).
    void detectChanges(bool forStep = false);
    void flush();
    // deferAabbs (the step's own pushes): leave the bounding boxes of active objects to the
    // coming step (Bullet refreshes those itself before finding pairs) or to the next query
    // (aabbsStale), and colliders that touch nothing to the next query.
    void pushTransforms(bool deferAabbs = false);
    void writeBack();
    void gatherContacts();
    void dispatch();

    // Structure (world_structure.cpp).
    BodySlot* findBody(const SceneObject& o) const;
    void place(ColliderSlot& c);
    void buildShape(ColliderSlot& c, const Vec3& scale);
    void rebuild(BodySlot& b);
    void connect(JointSlot& j);
    void disconnect(JointSlot& j);
    std::unique_ptr<Record> makeSingle(ColliderSlot& c, BodySlot* owner);
    void removeRecord(Record& r);
    void addRecord(Record& r);
    void refilter(Record& r);
    bool pairAllowed(const Record& a, const Record& b) const;
    Collider* singleCollider(const Record& r) const;
    ColliderSlot* colliderOf(const Record& r, int childIndex) const;
    RigidBody* bodyOf(const ColliderSlot& c) const;
    btVector3 velocityAt(const Record& r, const btVector3& point) const;
    bool live(const ColliderSlot* c, std::uint32_t id) const;
    bool queryable(const ColliderSlot& c, LayerMask mask, QueryTriggers triggers) const;

    // Queries (world_queries.cpp).
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                  QueryTriggers t);
    std::vector<RayHit> raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                   QueryTriggers t);
    void overlapSphere(const Vec3& c, float r, LayerMask mask, QueryTriggers t, std::vector<Collider*>& out);

    static Record* recordOf(const btCollisionObject* o) {
        return o ? static_cast<Record*>(o->getUserPointer()) : nullptr;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        WorldImpl* w = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } filter;

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::unordered_map<const SceneObject*, BodySlot*> bodyByObject;
    std::unordered_set<IgnoreKey, IgnoreKeyHash> ignores;
    std::vector<Ref<Collider>> refilterQueue;
    std::uint32_t nextId = 1;
    std::uint64_t layersVersion = 0;
    long steps = 0;
    std::uint64_t bodiesVersion = 1;  // bumped when a body enters or leaves
    bool structureDirty = true;
    bool attachmentsDirty = true;
    bool anyDead = false;
    bool inStep = false;
    bool dispatching = false;
    bool aabbsStale = false;

    // Contact tracking (world_contacts.cpp).
    std::vector<TrackedPair> prevPairs, nextPairs;
    std::unordered_map<std::uint64_t, int> prevIndex, nextIndex;
    std::vector<StepPair> stepPairs;
    std::unordered_map<std::uint64_t, int> stepIndex;
    std::vector<PendingEvent> events;
    std::vector<Ref<Behaviour>> receivers;
    std::vector<BodySlot*> order;
    std::vector<BodySlot*> orderByDepth;  // the write-back's sorting space, kept for its memory
    std::vector<int> depthStart;
};

}  // namespace detail
}  // namespace puff
