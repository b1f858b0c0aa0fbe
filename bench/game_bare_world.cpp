/*
 * Rebuilds the game's physics world as a plain Bullet world and drives the copy by hand. The
 * constructor copies bodies first and maps each game object to its copy; riders, joints, enemies
 * and syringes are then looked up in that map, so the order of the passes matters. Each step moves
 * the player, relaunches the syringes that are due, walks the enemies, steers the bones by
 * velocity, lets Bullet step and then puts the riders back on their owners. A shape of an
 * unhandled type is shared with the game's world, which must therefore outlive the copy.
 */
#include "bench/game_bare_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <cmath>
#include <unordered_map>

#include "platform/physics/detail/world_impl.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

namespace gamebench {

namespace {

// Both the length of Bullet's step and the divisor that turns a pose error into a velocity. The
// two must agree, or the bones would aim past their target or short of it.
constexpr float kDt = 0.02f;

// A copy of a shape the game's world built (boxes, spheres, capsules, hulls, compounds).
btCollisionShape* cloneShape(const btCollisionShape* s, std::vector<std::unique_ptr<btCollisionShape>>& keep) {
    btCollisionShape* out = nullptr;
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* b = static_cast<const btBoxShape*>(s);
            // The constructor takes the extents with the margin and keeps the margin inside.
            auto* c = new btBoxShape(b->getHalfExtentsWithMargin());
            // Changing the margin keeps the outer size: a half extent of 0.5 with margin 0.04 has
            // an inner extent of 0.46, and with margin 0.01 it becomes 0.49.
            c->setMargin(b->getMargin());
            out = c;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: out = new btSphereShape(static_cast<const btSphereShape*>(s)->getRadius()); break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            // Bullet's height is the distance between the cap centres, without the caps: radius
            // 0.3 and half height 0.5 give h = 1.0 and a capsule 1.6 long.
            const float r = c->getRadius(), h = 2 * c->getHalfHeight();
            if (c->getUpAxis() == 0) out = new btCapsuleShapeX(r, h);
            else if (c->getUpAxis() == 2) out = new btCapsuleShapeZ(r, h);
            else out = new btCapsuleShape(r, h);
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            auto* h = static_cast<const btConvexHullShape*>(s);
            auto* c = new btConvexHullShape();
            // The unscaled points are taken because the scaling is applied after the switch.
            // Passing false puts off the bounding box, which is then computed once for all the
            // points.
            for (int i = 0; i < h->getNumPoints(); ++i) c->addPoint(h->getUnscaledPoints()[i], false);
            c->recalcLocalAabb();
            c->setMargin(h->getMargin());
            out = c;
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* cs = static_cast<const btCompoundShape*>(s);
            // A compound does not own its children, so each child's clone goes into keep by the
            // recursive call.
            auto* c = new btCompoundShape(true, cs->getNumChildShapes());
            for (int i = 0; i < cs->getNumChildShapes(); ++i)
                c->addChildShape(cs->getChildTransform(i), cloneShape(cs->getChildShape(i), keep));
            out = c;
            break;
        }
        default:
            // Not made by the game's world today; share it (the game world outlives the copy).
            return const_cast<btCollisionShape*>(s);
    }
    out->setLocalScaling(s->getLocalScaling());
    // The default case has returned by now, so a shared shape does not get in here and is not
    // deleted with the copy.
    keep.emplace_back(out);
    return out;
}

// Which pairs may touch: the layer matrix as group and mask bits, and the game's rules that
// bits cannot say (one body's own colliders, one ragdoll's bones, two bodies that are not
// dynamic), kept in the objects' user indices.
enum : int { kDynamic = 1, kTrigger = 2, kStatic = 4 };

// The pair cache asks this when two bounding boxes begin to overlap, which can be while a body is
// being added. The user indices must be set by then: index 1 is the ragdoll's ignore group (0 for
// none), index 2 the body's id, index 3 the flags above.
struct BareFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Both sides must accept each other. An object with group and mask 0 fails here against
        // everything.
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->getUserIndex2() == ob->getUserIndex2()) return false;  // the same body
        if (oa->getUserIndex() != 0 && oa->getUserIndex() == ob->getUserIndex()) return false;
        const int fa = oa->getUserIndex3(), fb = ob->getUserIndex3();
        // A trigger needs one side that is not static: a static trigger (6) skips a static wall
        // (4) but meets a kinematic body (0). Without a trigger one side must be dynamic, so two
        // kinematic bodies (0 and 0) are refused.
        if ((fa | fb) & kTrigger) return !((fa & kStatic) && (fb & kStatic));
        return ((fa | fb) & kDynamic) != 0;
    }
};

btQuaternion toBtQ(const puff::Quat& q) { return {q.x, q.y, q.z, q.w}; }
btVector3 toBtV(const puff::Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The order of the members matters: the world points at the four objects above it, and the shapes,
// bodies and joints below it are destroyed before it.
struct BareWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    BareFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    struct Bone {
        btRigidBody* body;
        btTransform fromEnemy;  // the pinned pose (centre of mass) from the enemy's position
        // An index into enemies, which stays good while that vector grows.
        int enemy;
    };
    struct Walker {
        btVector3 position;
        float speed, reach;
    };
    std::vector<Walker> enemies;
    struct Rider {  // a collider of its own that rides with a body (a hit box)
        btRigidBody* object;
        btRigidBody* owner;
        btTransform fromOwner;
    };
    std::vector<Bone> bones;
    std::vector<Rider> riders;
    std::vector<btRigidBody*> syringes;  // by slot; null for an empty slot
    VolleyPlan plan;
    long tick = 0;
    puff::Vec3 player{0}, playerVelocity{0};
    int dynamic = 0;

    // The world must let go of joints and bodies before their vectors free them, and joints go
    // first because they refer to the bodies.
    ~Impl() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    // The player moves first, since both the launch points and the enemies' heading use the new
    // position. The plan is asked with the tick before it is counted up, so the first call uses
    // the tick given in the setup.
    void step() {
        player += playerVelocity * kDt;
        for (int i = 0; i < static_cast<int>(syringes.size()); ++i) {
            if (!syringes[i] || !plan.due(tick, i)) continue;
            btRigidBody& s = *syringes[i];
            const puff::Vec3 d = plan.direction();
            btTransform t(toBtQ(puff::lookRotation(-d)), toBtV(plan.start(i, player)));
            // The syringe looks along -d, against its flight.
            s.setWorldTransform(t);
            s.setInterpolationWorldTransform(t);
            s.setLinearVelocity(toBtV(d * plan.speed));
            s.setAngularVelocity(btVector3(0, 0, 0));
            // A syringe that has come to rest may be asleep and would not move with its new
            // velocity until woken.
            s.activate(true);
        }
        ++tick;
        const btVector3 p = toBtV(player);
        for (Walker& e : enemies) {
            btVector3 to = p - e.position;
            to.setY(0);
            const float d = to.length();
            // A speed of 3 m/s gives 0.06 m a tick. The step is not clipped, so from 1.01 m with a
            // reach of 1 the enemy ends at 0.95 m. With a reach of zero or more, the test also
            // keeps d = 0 out of the division.
            if (d > e.reach) e.position += to / d * (e.speed * kDt);
        }
        // The puppet's pin and muscle drive towards the pose carried by the enemy.
        const btVector3 g = world.getGravity();
        for (Bone& b : bones) {
            // Enemies slide without turning, so a bone keeps its pinned rotation and its offset is
            // just added to the enemy's position.
            const btTransform target(b.fromEnemy.getRotation(), b.fromEnemy.getOrigin() + enemies[b.enemy].position);
            btRigidBody& body = *b.body;
            const btTransform& now = body.getWorldTransform();
            btVector3 v = body.getLinearVelocity();
            // The velocity that would close the whole gap in one step: 0.01 m off gives 0.5 m/s.
            btVector3 want = (target.getOrigin() - now.getOrigin()) / kDt;
            // Bullet will add g * kDt during the step, so it is taken off beforehand: with gravity
            // at -9.81 the wanted upward speed rises by about 0.2 m/s.
            if (!(body.getFlags() & BT_DISABLE_WORLD_GRAVITY)) want -= g * kDt;
            // Half the difference is applied, so the bone yields to contacts and joints: from
            // rest, a wanted 0.5 m/s becomes 0.25.
            body.setLinearVelocity(v + (want - v) * 0.5f);
            btQuaternion d = target.getRotation() * now.getRotation().inverse();
            // d and -d are the same rotation; a positive w picks the shorter way round, so 270
            // degrees becomes 90 the other way.
            if (d.w() < 0) d = -d;
            btVector3 axis(d.x(), d.y(), d.z());
            const float s = axis.length();
            // The vector part's length is the sine of half the angle and w its cosine. An error of
            // 0.1 rad gives 5 rad/s, halved below like the linear part. Near zero the axis has no
            // usable direction, so the wanted spin is zero.
            btVector3 wantW = s > 1e-7f ? axis / s * (2 * std::atan2(s, d.w()) / kDt) : btVector3(0, 0, 0);
            btVector3 w = body.getAngularVelocity();
            body.setAngularVelocity(w + (wantW - w) * 0.5f);
            body.activate(true);
        }
        // With zero substeps Bullet takes the given time as exactly one step, with nothing carried
        // over to the next call.
        world.stepSimulation(kDt, 0, kDt);
        // Riders never sleep: the next step refreshes their bounding boxes itself.
        for (Rider& r : riders) r.object->setWorldTransform(r.owner->getWorldTransform() * r.fromOwner);
    }
};

BareWorld::BareWorld(puff::PhysicsWorld& game, const BareSetup& setup) : impl_(std::make_unique<Impl>()) {
    using puff::detail::Motion;
    using puff::detail::Record;
    Impl& m = *impl_;
    puff::detail::WorldImpl& g = game.impl();
    // Must come before the first body is added, as pairs can form on adding.
    m.world.getPairCache()->setOverlapFilterCallback(&m.filter);
    m.world.setForceUpdateAllAabbs(false);
    m.world.setGravity(g.world.getGravity());
    m.world.getSolverInfo() = g.world.getSolverInfo();
    m.broadphase.setVelocityPrediction(g.broadphase.getVelocityPrediction());

    std::unordered_map<const btCollisionObject*, btRigidBody*> copyOf;
    std::unordered_map<const void*, int> bodyIds;
    auto idOf = [&](const void* owner) {
        // Ids start at 1 and follow first appearance; an owner seen before gets its old id back,
        // since emplace leaves an existing entry alone.
        auto [it, fresh] = bodyIds.emplace(owner, static_cast<int>(bodyIds.size()) + 1);
        return it->second;
    };
    btCollisionObjectArray& objects = g.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btRigidBody* o = btRigidBody::upcast(objects[i]);
        const Record* r = puff::detail::WorldImpl::recordOf(objects[i]);
        if (!o || !r) continue;
        const float mass = o->getInvMass() > 0 ? 1 / o->getInvMass() : 0;
        btCollisionShape* shape = cloneShape(o->getCollisionShape(), m.shapes);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, o->getLocalInertia());
        ci.m_startWorldTransform = o->getWorldTransform();
        ci.m_friction = o->getFriction();
        ci.m_restitution = o->getRestitution();
        ci.m_rollingFriction = o->getRollingFriction();
        ci.m_spinningFriction = o->getSpinningFriction();
        ci.m_linearDamping = o->getLinearDamping();
        ci.m_angularDamping = o->getAngularDamping();
        ci.m_linearSleepingThreshold = o->getLinearSleepingThreshold();
        ci.m_angularSleepingThreshold = o->getAngularSleepingThreshold();
        auto body = std::make_unique<btRigidBody>(ci);
        btRigidBody& b = *body;
        // The constructor marks a body of zero mass static; the game's flags replace that, so a
        // kinematic body is kinematic before it is added.
        b.setCollisionFlags(o->getCollisionFlags());
        b.setInterpolationWorldTransform(o->getInterpolationWorldTransform());
        b.setLinearVelocity(o->getLinearVelocity());
        b.setAngularVelocity(o->getAngularVelocity());
        b.setLinearFactor(o->getLinearFactor());
        b.setAngularFactor(o->getAngularFactor());
        b.setCcdMotionThreshold(o->getCcdMotionThreshold());
        b.setCcdSweptSphereRadius(o->getCcdSweptSphereRadius());
        b.setDeactivationTime(o->getDeactivationTime());

        int group = 0, mask = 0;
        // Layer 3 gives group 8, and if it collides with layers 0 and 3 alone, mask 9. What is not
        // solid keeps 0 and 0 and touches nothing.
        if (r->solid) {
            group = static_cast<int>(1u << r->layer);
            for (int l = 0; l < 32; ++l)
                if (puff::Layers::collides(r->layer, l)) mask |= static_cast<int>(1u << l);
        }
        // Colliders of one body share an id, which makes the filter refuse them as a pair; a
        // collider with neither body nor owner gets an id of its own.
        const void* owner = r->body    ? static_cast<const void*>(r->body)
                            : r->owner ? static_cast<const void*>(r->owner)
                                       : static_cast<const void*>(r);
        b.setUserIndex(r->ignoreGroup);
        b.setUserIndex2(idOf(owner));
        b.setUserIndex3((r->motion == Motion::Dynamic ? kDynamic : 0) | (r->trigger ? kTrigger : 0) |
                        (r->motion == Motion::Static ? kStatic : 0));
        m.world.addRigidBody(&b, group, mask);
        // Gravity is given at adding; the game's per-body setting goes on top.
        b.setFlags(o->getFlags());
        b.setGravity(o->getGravity());
        b.forceActivationState(o->getActivationState());
        if (r->motion == Motion::Dynamic) ++m.dynamic;
        copyOf[o] = &b;
        m.bodies.push_back(std::move(body));
    }
    // Riders: colliders of their own that follow a body.
    for (int i = 0; i < objects.size(); ++i) {
        const Record* r = puff::detail::WorldImpl::recordOf(objects[i]);
        if (!r || !r->single || !r->owner || !r->owner->record) continue;
        // Looking up an object that was not copied yields null, which the next check skips.
        btRigidBody* self = copyOf[objects[i]];
        btRigidBody* owner = copyOf[r->owner->record->object.get()];
        if (!self || !owner) continue;
        // The offset is taken from the present poses, so owner pose times offset gives the rider's
        // pose again: owner at x = 2 and rider at 2.5, unturned, give 0.5.
        m.riders.push_back({self, owner, owner->getWorldTransform().inverse() * objects[i]->getWorldTransform()});
    }
    // Joints.
    for (int i = 0; i < g.world.getNumConstraints(); ++i) {
        btTypedConstraint* c = g.world.getConstraint(i);
        if (c->getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) continue;
        auto* d = static_cast<btGeneric6DofSpring2Constraint*>(c);
        btRigidBody* a = copyOf[&d->getRigidBodyA()];
        btRigidBody* b = copyOf[&d->getRigidBodyB()];
        if (!a || !b) continue;
        auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, d->getFrameOffsetA(), d->getFrameOffsetB(),
                                                                  d->getRotationOrder());
        btVector3 v;
        d->getLinearLowerLimit(v), j->setLinearLowerLimit(v);
        d->getLinearUpperLimit(v), j->setLinearUpperLimit(v);
        d->getAngularLowerLimit(v), j->setAngularLowerLimit(v);
        d->getAngularUpperLimit(v), j->setAngularUpperLimit(v);
        // Bullet keeps this choice with the bodies and not the joint, so it is read back by asking
        // whether the two may collide.
        const bool noCollision = !d->getRigidBodyA().checkCollideWith(&d->getRigidBodyB());
        m.world.addConstraint(j.get(), noCollision);
        m.joints.push_back(std::move(j));
    }
    for (const BareEnemy& e : setup.enemies) {
        const int index = static_cast<int>(m.enemies.size());
        const btVector3 at = toBtV(e.position);
        m.enemies.push_back({at, e.speed, e.reach});
        for (const btRigidBody* bone : e.bones) {
            auto it = copyOf.find(bone);
            if (it == copyOf.end()) continue;
            const btTransform& t = it->second->getWorldTransform();
            // With the enemy at (5, 0, 0) and the bone at (5, 1, 0) the pinned offset is (0, 1,
            // 0).
            m.bones.push_back({it->second, btTransform(t.getRotation(), t.getOrigin() - at), index});
        }
    }
    for (const btRigidBody* s : setup.syringes) {
        auto it = s ? copyOf.find(s) : copyOf.end();
        // An empty slot is kept as null, because the plan addresses syringes by their place in
        // this list.
        m.syringes.push_back(it == copyOf.end() ? nullptr : it->second);
    }
    m.plan = setup.plan;
    m.tick = setup.tick;
    m.player = setup.player;
    m.playerVelocity = setup.playerVelocity;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
BareWorld::~BareWorld() = default;

void BareWorld::tick() { impl_->step(); }

int BareWorld::collisionObjects() const { return impl_->world.getNumCollisionObjects(); }
// Counted while copying, sleeping bodies included; stepping does not change it.
int BareWorld::dynamicBodies() const { return impl_->dynamic; }
int BareWorld::constraints() const { return impl_->world.getNumConstraints(); }
int BareWorld::touchingManifolds() const {
    int n = 0;
    // A manifold can exist for a pair whose boxes overlap without touching, so those without
    // contacts are left out.
    for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i)
        n += impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
}

}  // namespace gamebench
