/*
 * Mirrors the scene's bodies, colliders and joints in a Bullet world and moves it forward.
 * Components register as slots, and later edits only set flags on them; the queued changes wait
 * for a flush, at the start and end of a step, at frame end or before a query. A step detects
 * changes, flushes, pushes moved transforms in, simulates, writes dynamic bodies back and then
 * dispatches contacts. Version numbers remembered in each slot tell these passes what has moved
 * since they last looked.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/joint.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigid_body.h"

namespace puff {

namespace {
// Bullet's child pair callbacks are plain function pointers without a context argument, so they
// reach the world through this.
PhysicsWorld* g_world = nullptr;

// Compound parts that must ignore one another (pairs filtered per collider).
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    // True lets the two child shapes collide. The empty list is tested early because Bullet asks
    // this for each candidate pair of children.
    if (!g_world || g_world->impl().ignores.empty() || !a || !b) return true;
    auto* ca = static_cast<const detail::ColliderSlot*>(a->getUserPointer());
    auto* cb = static_cast<const detail::ColliderSlot*>(b->getUserPointer());
    if (!ca || !cb || !ca->collider || !cb->collider) return true;
    return !g_world->impl().ignored(*ca->collider, *cb->collider);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine* engine) : impl_(std::make_unique<detail::WorldImpl>(*this)) {
    if (g_world) log::warn("a second physics world replaces the first as the live one");
    g_world = this;
    // Bullet keeps these two as process-wide globals: one for a compound against a single shape,
    // one for a compound against a compound.
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    if (!engine) engine = Engine::current();
    if (engine) attach(*engine);
}

PhysicsWorld::~PhysicsWorld() {
    // The hooks' lambdas use this object and impl_, so they must be gone before impl_ is.
    for (auto& h : hooks_) h.reset();
    impl_.reset();
    // A world that has already been replaced leaves the globals alone, since they now serve its
    // successor.
    if (g_world == this) {
        g_world = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::instance() { return g_world; }

void PhysicsWorld::attach(Engine& engine) {
    if (engine_ == &engine) return;
    engine_ = &engine;
    hooks_[0] = engine.addHook(Phase::PhysicsStep, [this](float dt) { step(dt); });
    // After the frame's destructions: leave a clean world for the next frame's queries.
    hooks_[1] = engine.addHook(Phase::FrameEnd, [this](float) { impl_->flush(); });
    // Components that were already live before the world existed.
    Scene& scene = engine.scene();
    // Adding a component that already has a slot does nothing, so those that registered themselves
    // earlier are not doubled.
    for (auto* b : scene.findAll<RigidBody>())
        if (b->isActiveAndEnabled()) impl_->add(*b);
    for (auto* c : scene.findAll<Collider>())
        if (c->isActiveAndEnabled()) impl_->add(*c);
    for (auto* j : scene.findAll<ConfigurableJoint>())
        if (j->isActiveAndEnabled()) impl_->add(*j);
}

void PhysicsWorld::step(float dt) { impl_->step(dt); }

void PhysicsWorld::syncTransforms() { impl_->prepareQuery(); }

Vec3 PhysicsWorld::gravity() const { return detail::fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) { impl_->world.setGravity(detail::toBt(g)); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    // Removed components leave dead slots in the lists for a while, so the list sizes would count
    // too many.
    for (auto& b : impl_->bodies) s.bodies += !b->dead;
    for (auto& c : impl_->colliders) s.colliders += !c->dead;
    for (auto& j : impl_->joints) s.joints += j->constraint != nullptr;
    s.collisionObjects = static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
    s.touchingPairs = impl_->prevPairs.size();
    s.steps = impl_->steps;
    return s;
}

namespace detail {

void configureBullet(btContactSolverInfo& solver, btDbvtBroadphase& broadphase) {
    solver.m_numIterations = kSolverIterations;
    // Bullet ends its solver iterations early once the residual falls to this threshold, so the
    // iteration count is an upper limit.
    solver.m_leastSquaresResidualThreshold = kSolverResidual;
    broadphase.setVelocityPrediction(kBroadphasePrediction);
}

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o) {
    filter.w = this;
    configureBullet(world.getSolverInfo(), broadphase);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet then refreshes only the boxes of active objects in a step. A sleeping or static
    // object that is moved must have its box updated by hand, which pushTransforms does.
    world.setForceUpdateAllAabbs(false);
    auto g = Layers::gravity();
    world.setGravity(btVector3(g.x, g.y, g.z));
    layersVersion = Layers::version();
}

// Joints are disconnected first, while the bodies they tie together still exist. Each surviving
// component has its slot_ cleared, so that it does not keep a pointer to a freed slot.
WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        disconnect(*j);
        if (j->joint) j->joint->slot_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->own) removeRecord(*c->own);
        if (c->collider) c->collider->slot_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->record) removeRecord(*b->record);
        if (b->body) b->body->slot_ = nullptr;
    }
    // Shapes are freed after every object that used them.
    for (auto& b : bodies) b->record.reset();
    for (auto& c : colliders) c->own.reset();
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// ------------------------------------------------------------------ registration

void WorldImpl::add(Collider& c) {
    if (c.slot_) return;
    auto s = std::make_unique<ColliderSlot>();
    s->collider = &c;
    s->id = nextId++;
    // The component keeps a raw pointer to the slot. Holding slots by unique_ptr keeps that
    // address valid when the list grows.
    c.slot_ = s.get();
    colliders.push_back(std::move(s));
    structureDirty = true;
}

// Cuts the links between slot and component but leaves the slot in the list, marked dead, so this
// may be called while the list is being walked. The collider can be added again at once and then
// gets a fresh slot with a new id.
void WorldImpl::remove(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    s->collider = nullptr;
    s->dead = true;
    c.slot_ = nullptr;
    structureDirty = anyDead = true;
}

void WorldImpl::changed(Collider& c, bool geometry) {
    if (!c.slot_) return;
    (geometry ? c.slot_->shapeDirty : c.slot_->dirty) = true;
    structureDirty = true;
}

void WorldImpl::add(RigidBody& b) {
    if (b.slot_) return;
    // The second body gets no slot, so ready() returns null for it and its pushes stay in its
    // pending values.
    if (bodyByObject.count(&b.object())) {
        log::warn("'" + b.object().name + "' has two rigid bodies; the second is ignored");
        return;
    }
    auto s = std::make_unique<BodySlot>();
    s->body = &b;
    s->id = nextId++;
    b.slot_ = s.get();
    bodyByObject[&b.object()] = s.get();
    bodies.push_back(std::move(s));
    // A new count makes detectChanges look up again which body a moved collider belongs to.
    ++bodiesVersion;
    structureDirty = attachmentsDirty = true;
}

void WorldImpl::remove(RigidBody& b) {
    BodySlot* s = b.slot_;
    if (!s) return;
    // Keeps the last velocities in the component, so that its getters still have an answer once
    // the slot is gone.
    if (s->record && s->record->object) {
        b.lastVelocity_ = fromBt(s->record->object->getLinearVelocity());
        b.lastAngular_ = fromBt(s->record->object->getAngularVelocity());
    }
    auto it = bodyByObject.find(&b.object());
    if (it != bodyByObject.end() && it->second == s) bodyByObject.erase(it);
    ++bodiesVersion;
    s->body = nullptr;
    s->dead = true;
    b.slot_ = nullptr;
    structureDirty = attachmentsDirty = anyDead = true;
}

void WorldImpl::changed(RigidBody& b) {
    if (!b.slot_) return;
    b.slot_->dirty = true;
    structureDirty = attachmentsDirty = true;
}

void WorldImpl::add(ConfigurableJoint& j) {
    if (j.slot_) return;
    auto s = std::make_unique<JointSlot>();
    s->joint = &j;
    j.slot_ = s.get();
    joints.push_back(std::move(s));
    structureDirty = true;
}

void WorldImpl::remove(ConfigurableJoint& j) {
    JointSlot* s = j.slot_;
    if (!s) return;
    s->joint = nullptr;
    s->dead = true;
    j.slot_ = nullptr;
    structureDirty = anyDead = true;
}

void WorldImpl::changed(ConfigurableJoint& j) {
    if (!j.slot_) return;
    j.slot_->dirty = true;
    structureDirty = true;
}

// Gives the Bullet body only when it may be written to directly. With a change still queued, no
// record built yet or a simulation running it returns null, and RigidBody then stores the push as
// pending.
btRigidBody* WorldImpl::ready(const RigidBody& b) const {
    const BodySlot* s = b.slot_;
    if (!s || s->dead || s->dirty || !s->record || inStep) return nullptr;
    return s->record->object.get();
}

// ------------------------------------------------------------------ the step

void WorldImpl::step(float dt) {
    // A callback that calls step again is turned away here, as is a tick with no time in it.
    if (inStep || dispatching || dt <= 0) return;
    // Detection comes before the flush so that this tick's layer, scale and parent changes are
    // applied in it. The push follows so that it works on the objects as the flush left them.
    detectChanges(true);
    flush();
    pushTransforms(true);
    owner.beforeStep.raise(dt);
    // Taken after beforeStep, so they include what its listeners set, and before the solver
    // changes them.
    for (auto& b : bodies) {
        if (b->dead || !b->record) continue;
        b->preVelocity = b->record->object->getLinearVelocity();
        b->preAngular = b->record->object->getAngularVelocity();
    }
    inStep = true;
    // Zero substeps makes Bullet advance by exactly dt in a single step, with no leftover time and
    // no interpolation between steps.
    world.stepSimulation(dt, 0, dt);
    inStep = false;
    ++steps;
    writeBack();
    // What the write-back moved besides the bodies themselves (colliders and kinematic
    // objects riding them) goes in with the next step's push, or first in any query.
    aabbsStale = true;
    gatherContacts();
    dispatch();
    flush();
}

// Brings the world up to date for a query. During a contact callback it still pushes moved
// transforms, but structural changes wait until the last callback has returned.
void WorldImpl::prepareQuery() {
    if (inStep) return;
    detectChanges();
    if (!dispatching) flush();
    pushTransforms();
    // updateAabbs covers just the active objects here, which are the ones pushTransforms puts off;
    // the others had their boxes updated when they moved.
    if (aabbsStale) {
        world.updateAabbs();
        aabbsStale = false;
    }
}

// Polls for changes that reach the world without a call to changed(): layers, scales and parents.
// It only sets flags, and the caller's flush acts on them.
void WorldImpl::detectChanges(bool forStep) {
    for (auto& b : bodies) {
        if (b->dead || !b->body || !b->record) continue;
        if (b->body->object().layer != b->record->layer) {
            b->dirty = true;
            structureDirty = attachmentsDirty = true;
        }
    }
    for (auto& c : colliders) {
        if (c->dead || !c->collider) continue;
        const SceneObject& o = c->collider->object();
        if (o.layer != c->layer) {
            c->dirty = true;
            structureDirty = true;
        }
        // Where a collider that touches nothing hangs and how large it is matter to queries
        // only, and every query looks again first.
        if (forStep && c->own && !c->dirty && !Layers::collidesWithAny(c->layer)) continue;
        const Transform& t = o.transform();
        // seenVersion is read but not stored here. pushTransforms still needs the difference to
        // know that the collider moved.
        if (t.version() == c->seenVersion) continue;
        // Our own write-back moves every part of a body: a cheap look at what may have changed.
        if (c->body && c->body->body && &c->body->body->object() == &o) {
            // This collider sits on the body's own object, so the owner lookup below is skipped
            // and only the scale is compared.
            if (t.lossyScale() != c->scale) c->shapeDirty = structureDirty = true;
            continue;
        }
        // Which body it belongs to changes only with the tree or the set of bodies.
        if (c->seenHierarchy != Transform::hierarchyVersion() || c->seenBodies != bodiesVersion) {
            // The owner as it stands in the world: the attached body, or the one noted in the
            // collider's own record.
            BodySlot* now = c->body ? c->body : (c->own ? c->own->owner : nullptr);
            if (findBody(o) != now) c->dirty = structureDirty = true;
            c->seenHierarchy = Transform::hierarchyVersion();
            c->seenBodies = bodiesVersion;
        }
        if (t.lossyScale() != c->scale) c->shapeDirty = structureDirty = true;
    }
}

namespace {
// worldPose without the scale, which the step does not use.
Pose poseOf(const Transform& t) { return {Vec3(t.localToWorld()[3]), t.rotation()}; }
// A quaternion and its negative are the same rotation, hence the absolute value. The limit on the
// dot product allows a turn of roughly a thousandth of a radian.
bool samePose(const Pose& a, const Pose& b) {
    return glm::length(a.p - b.p) < 1e-5f && std::abs(glm::dot(a.q, b.q)) > 1 - 1e-7f;
}
}  // namespace

void WorldImpl::pushTransforms(bool deferAabbs) {
    // Active objects get their boxes from the step; queries refresh them all when stale.
    // deferAabbs: called by the step, not by a query.
    auto moved = [&](btCollisionObject* o) {
        // The coming step refreshes an active object's box anyway. The flag covers a query made
        // before that, for example from a beforeStep listener.
        if (deferAabbs && o->isActive()) aabbsStale = true;
        else world.updateSingleAabb(o);
    };
    for (auto& b : bodies) {
        // A dirty body keeps its old seenVersion, so its move is not lost if it is still dirty at
        // this point.
        if (b->dead || !b->body || !b->record || b->dirty) continue;
        const Transform& t = b->body->transform();
        if (t.version() == b->seenVersion) continue;
        b->seenVersion = t.version();
        btRigidBody* o = b->record->object.get();
        // Bullet places a body by its centre of mass. An unrotated object at (1, 0, 0) with its
        // centre at (0, 0.5, 0) goes in at (1, 0.5, 0).
        btTransform bt = toBt(poseOf(t) * Pose{b->com, Quat(1, 0, 0, 0)});
        o->setWorldTransform(bt);
        // Kinematic bodies keep their previous pose so that the step gives them a velocity.
        if (!b->kinematic) o->setInterpolationWorldTransform(bt);
        // A sleeping body would otherwise stay where it was put, even with nothing under it.
        o->activate(true);
        moved(o);
    }
    for (auto& cs : colliders) {
        ColliderSlot& c = *cs;
        if (c.dead || !c.collider || c.dirty || c.shapeDirty) continue;
        // A collider that touches nothing only matters to queries, and every query pushes
        // transforms itself first: the step need not move it.
        if (deferAabbs && c.own && !Layers::collidesWithAny(c.layer)) continue;
        const Transform& t = c.collider->transform();
        if (t.version() == c.seenVersion) continue;
        c.seenVersion = t.version();
        if (c.own) {
            Record& r = *c.own;
            btRigidBody* o = r.object.get();
            o->setWorldTransform(toBt(poseOf(t) * c.shapeLocal));
            if (r.motion == Motion::Static) {
                o->setInterpolationWorldTransform(o->getWorldTransform());
                // A static collider that moves after a step has run is marked for promotion. With
                // createdStep 7, a move while steps is still 7 is taken as initial placement; a
                // move once steps is 8 sets the flag.
                if (steps > r.createdStep) c.promote = structureDirty = true;
            }
            moved(o);
        } else if (c.body && c.body->body && c.body->record && !c.body->dirty &&
                   &c.body->body->object() != &c.collider->object()) {
            BodySlot& b = *c.body;
            // When the whole body moves, the part's pose relative to it stays the same and the
            // test below ends the work. The comparison is with the last pose pushed, so slow drift
            // still adds up until it passes the tolerance.
            Pose part = poseOf(b.body->transform()).inverse() * poseOf(t) * c.shapeLocal;
            if (samePose(part, c.partPose)) continue;
            c.partPose = part;
            Record& r = *b.record;
            if (r.compound) {
                // Relies on b.parts and the compound's children being in the same order. Child
                // poses are shifted by the centre of mass, which is the compound's origin.
                int idx = static_cast<int>(std::find(b.parts.begin(), b.parts.end(), &c) - b.parts.begin());
                if (idx < r.compound->getNumChildShapes())
                    r.compound->updateChildTransform(idx, toBt(Pose{part.p - b.com, part.q}), true);
                moved(r.object.get());
            } else {
                // Without a compound there is no child transform to change, so the body is queued
                // for a rebuild instead.
                b.dirty = structureDirty = true;
            }
        }
    }
}

// Copies simulated poses to the transforms. Sleeping bodies have not moved, kinematic ones follow
// their transform, and dirty ones wait for their change, so all three are left out.
void WorldImpl::writeBack() {
    order.clear();
    int deepest = 0;
    for (auto& b : bodies) {
        if (b->dead || !b->body || !b->record || b->kinematic || b->dirty) continue;
        if (!b->record->object->isActive()) continue;
        int depth = 0;
        for (const Transform* t = b->body->transform().parent(); t; t = t->parent()) ++depth;
        b->depth = depth;
        deepest = std::max(deepest, depth);
        order.push_back(b.get());
    }
    // Parents first, so a child body's pose is not moved again by its parent's write: sorted
    // by depth, keeping the bodies' order within a depth (counted, without a sort's buffer).
    if (deepest > 0) {
        // Depths 0, 2, 0, 1 give the counts {0, 2, 1, 1}, which sum up to the starts {0, 2, 3, 4}.
        // The two bodies of depth 0 take places 0 and 1, depth 1 takes place 2 and depth 2 takes
        // place 3.
        depthStart.assign(static_cast<std::size_t>(deepest) + 2, 0);
        for (const BodySlot* b : order) ++depthStart[static_cast<std::size_t>(b->depth) + 1];
        for (std::size_t d = 1; d < depthStart.size(); ++d) depthStart[d] += depthStart[d - 1];
        orderByDepth.resize(order.size());
        for (BodySlot* b : order) orderByDepth[static_cast<std::size_t>(depthStart[b->depth]++)] = b;
        order.swap(orderByDepth);
    }
    // Siblings (the bones of one rig) share their parent's pose.
    const Transform* parent = nullptr;
    std::uint64_t parentVersion = 0;
    WorldPose parentPose;
    for (BodySlot* b : order) {
        Pose com = poseFromBt(b->record->object->getWorldTransform());
        // Undoes the centre of mass offset that pushTransforms added.
        Pose obj = com * Pose{-b->com, Quat(1, 0, 0, 0)};
        Transform& t = b->body->transform();
        const Transform* p = t.parent();
        if (!p) {
            setWorldPose(t, obj.p, obj.q);
            continue;
        }
        // The version is compared as well as the pointer, because a parent that is itself a body
        // may have been written earlier in this loop.
        if (p != parent || p->version() != parentVersion) {
            parent = p;
            parentVersion = p->version();
            parentPose = worldPose(*p);
        }
        setWorldPose(t, obj.p, obj.q, parentPose);
    }
    // Noted after the last write, so that the next push does not take the world's own moves for
    // teleports and wake every body.
    for (BodySlot* b : order) b->seenVersion = b->body->transform().version();
}

}  // namespace detail
}  // namespace puff
