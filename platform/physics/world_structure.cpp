// Applying queued changes: colliders placed into their body's compound or into collision
// objects of their own, bodies rebuilt, joints connected, pairs re-filtered.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/joint.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigid_body.h"

namespace puff::detail {

namespace {

constexpr float kPi = 3.14159265358979f;

// Scale is left out of the pose; buildShape works it into the shapes instead.
Pose poseOf(const Transform& t) {
    WorldPose w = worldPose(t);
    return {w.position, w.rotation};
}

// q and -q are the same rotation, hence the absolute dot product. Both quaternions must have unit
// length.
bool nearPose(const Pose& a, const Pose& b) {
    return glm::length(a.p - b.p) < 1e-5f && std::abs(glm::dot(a.q, b.q)) > 1 - 1e-7f;
}

// Drag (the share of the velocity lost per second, applied per step) as Bullet damping.
float damping(float drag) {
    if (drag <= 0) return 0;
    const float dt = Time::kFixedDelta;
    // Bullet multiplies velocity by (1 - damping)^dt each step, so the wanted factor is raised to
    // 1/dt to cancel that. With drag 2 and a step of 0.02, keep is 0.96 and the damping about
    // 0.87. Once drag * dt reaches 1, keep is 0 and the motion stops within a step.
    float keep = std::max(0.0f, 1 - drag * dt);
    return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

// Makes x from the axis, y from the part of secondary at right angles to it, and z from both. Axis
// (1, 0, 0) with secondary (1, 1, 0) gives y = (0, 1, 0) and z = (0, 0, 1). A zero axis falls back
// to x.
Quat jointBasis(const Vec3& axis, const Vec3& secondary) {
    Vec3 x = safeNormalize(axis);
    if (x == Vec3(0)) x = {1, 0, 0};
    Vec3 y = secondary - x * glm::dot(secondary, x);
    y = safeNormalize(y);
    // Secondary was zero or parallel to the axis. World up is used instead, unless the axis is
    // itself nearly vertical, where up would leave next to nothing.
    if (y == Vec3(0))
        y = std::abs(x.y) < 0.9f ? safeNormalize(Vec3(0, 1, 0) - x * x.y) : safeNormalize(Vec3(1, 0, 0) - x * x.x);
    Vec3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float radians(float deg) { return deg * kPi / 180.0f; }

}  // namespace

// Starts at the object itself and climbs, so the nearest body wins. A dead body is passed over,
// and its children go to the next one above.
BodySlot* WorldImpl::findBody(const SceneObject& o) const {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        auto it = bodyByObject.find(&t->object());
        if (it != bodyByObject.end() && !it->second->dead) return it->second;
    }
    return nullptr;
}

// The broadphase handle tells whether the object is already in the world, so a second call does
// nothing. Layer and motion must be set before, as both are read here.
void WorldImpl::addRecord(Record& r) {
    if (!r.object || r.object->getBroadphaseHandle()) return;
    // The layer and the layers it touches as Bullet's group and mask, so that the pair filter
    // turns most pairs away on the two proxies alone (see Filter::needBroadphaseCollision).
    // A change of the matrix re-adds every record (flush).
    const int group = static_cast<int>(LayerMask::of(r.layer).bits);
    const int mask = static_cast<int>(Layers::collidesWith(r.layer).bits);
    world.addRigidBody(r.object.get(), group, mask);
    // These are moved from outside and not by the solver. If they fell asleep, Bullet would stop
    // testing them against other sleeping objects.
    if (r.motion == Motion::Moving || r.motion == Motion::Kinematic)
        r.object->forceActivationState(DISABLE_DEACTIVATION);
}

// Takes the object out of the world, along with Bullet's pairs for it, but does not destroy it.
// Does nothing when it is not in the world.
void WorldImpl::removeRecord(Record& r) {
    if (r.object && r.object->getBroadphaseHandle()) world.removeRigidBody(r.object.get());
}

// Bullet filters a pair when it is formed, so leaving and entering again is what makes it ask
// anew. An object that was out of the world stays out.
void WorldImpl::refilter(Record& r) {
    if (!r.object || !r.object->getBroadphaseHandle()) return;
    removeRecord(r);
    addRecord(r);
}

// The order matters: joints let go first, dead slots are cleared, colliders placed, dirty bodies
// rebuilt, and joints connected last, because each stage relies on the one before. During a step
// or dispatch nothing happens, and structureDirty stays set for a later call.
void WorldImpl::flush() {
    if (dispatching || inStep) return;
    bool refilterAll = false;
    if (Layers::version() != layersVersion) {
        layersVersion = Layers::version();
        refilterAll = structureDirty = true;
    }
    if (!structureDirty) return;
    structureDirty = false;

    // Joints that lost their component or one of their bodies, or changed.
    for (auto& j : joints)
        if (j->dead || j->dirty || (j->a && j->a->dead) || (j->b && j->b->dead)) disconnect(*j);
    // The loop above has already taken the constraints of these joints out of the world, so their
    // slots can go.
    std::erase_if(joints, [](const auto& j) { return j->dead; });

    if (anyDead) {
        // Forget touching pairs of colliders that left, before their slots go.
        std::erase_if(prevPairs, [](const TrackedPair& p) { return p.lo->dead || p.hi->dead; });
        // Erasing shifted the positions, so the index is built again from the list.
        prevIndex.clear();
        for (int i = 0; i < static_cast<int>(prevPairs.size()); ++i) prevIndex[prevPairs[i].key] = i;
        for (auto& b : bodies) {
            if (!b->dead) continue;
            if (b->record) removeRecord(*b->record);
            // The parts outlive their body. Marked dirty, they are placed again below, under
            // another body or on their own.
            for (auto* p : b->parts) {
                p->body = nullptr;
                p->dirty = true;
            }
            b->parts.clear();
        }
        for (auto& c : colliders) {
            if (!c->dead) continue;
            // The body's shape still refers to this collider's shape, so the body leaves the world
            // and is rebuilt without it before the slot is freed.
            if (c->body) {
                BodySlot* b = c->body;
                if (b->record) removeRecord(*b->record);
                std::erase(b->parts, c.get());
                b->dirty = true;
                c->body = nullptr;
            }
            if (c->own) removeRecord(*c->own);
        }
        // Satellites of a body that left are re-placed below (attachmentsDirty is set).
        for (auto& c : colliders)
            if (c->own && c->own->owner && c->own->owner->dead) c->own->owner = nullptr, c->dirty = true;
        // Slots are freed only now, when parts, owners, joints and tracked pairs no longer point
        // to them.
        std::erase_if(bodies, [](const auto& b) { return b->dead; });
        std::erase_if(colliders, [](const auto& c) { return c->dead; });
        anyDead = false;
    }

    // A change in attachments can give any collider another body, so all are placed again;
    // otherwise just the marked ones.
    for (auto& c : colliders)
        if (attachmentsDirty || c->dirty || c->shapeDirty || c->promote) place(*c);
    attachmentsDirty = false;
    // Comes after placing, which is what marks a body dirty when its parts change.
    for (auto& b : bodies)
        if (b->dirty && b->body) rebuild(*b);
    // Covers new joints, changed ones and those that rebuild has just disconnected.
    for (auto& j : joints)
        if (!j->constraint) connect(*j);

    // Re-adding every record already includes whatever the queue asks for.
    if (refilterAll) {
        for (auto& b : bodies)
            if (b->record) refilter(*b->record);
        for (auto& c : colliders)
            if (c->own) refilter(*c->own);
    } else {
        for (auto& ref : refilterQueue) {
            Collider* col = ref.get();
            // The collider may have gone or lost its slot since it was queued.
            if (!col || !col->slot_) continue;
            ColliderSlot* s = col->slot_;
            if (s->own) refilter(*s->own);
            else if (s->body && s->body->record) refilter(*s->body->record);
        }
    }
    refilterQueue.clear();
}

// Replaces the collider's shape with one that has the scale worked in. It destroys c.own and can
// leave the body out of the world, so place and rebuild have to finish the job.
void WorldImpl::buildShape(ColliderSlot& c, const Vec3& scale) {
    // Nothing in the world may keep using the old shape.
    if (c.own) {
        removeRecord(*c.own);
        c.own.reset();
    }
    if (c.body && c.body->record) {
        removeRecord(*c.body->record);
        c.body->dirty = true;
    }
    ShapeDesc d;
    c.collider->shape(d);
    // Sizes use the absolute scale because a mirrored object still needs positive extents. The
    // hull points and the centre take the signed scale, so they are mirrored.
    const Vec3 s = glm::abs(scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            // A size of 2 at scale 3 gives a half extent of 3. The floor keeps a flat box from
            // having no thickness.
            Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            float minHalf = std::min({half.x, half.y, half.z});
            // Bullet's usual margin is too large for a thin box: a smallest half extent of 0.05
            // gets 0.01, while 1 gets the full 0.04. The outer size stays the same.
            box->setMargin(std::min(0.04f, 0.2f * minHalf));
            c.volume = 8 * half.x * half.y * half.z;
            shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // The largest axis decides, as the sphere has to stay round: radius 0.5 at scale (1,
            // 2, 1) becomes 1.
            float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(std::abs(d.radius) * across, 1e-4f);
            // Height includes the caps, while Bullet wants the cylinder between them: height 2
            // with radius 0.5 leaves 1. A height below the diameter gives 0, which is a sphere.
            float cyl = std::max(std::abs(d.height) * s[axis] - 2 * r, 0.0f);
            if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
            else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            c.volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ShapeDesc::Kind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            if (d.points)
                for (const Vec3& p : *d.points) hull->addPoint(toBt(p * scale), false);
            // Bullet needs some shape even when the points are null or empty.
            if (hull->getNumPoints() == 0) {
                log::warn("mesh collider on '" + c.collider->object().name +
                          "' has no points; it stands in as a small sphere");
                shape = std::make_unique<btSphereShape>(0.01f);
                c.volume = 4e-6f;
                break;
            }
            // The points were added without updating the bounds, so that is done once here.
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            btVector3 mn, mx;
            hull->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = mx - mn;
            // The volume of the bounding box stands in for the hull's own. It weighs this part's
            // share in the mass and centre of a body.
            c.volume = std::max(e.x() * e.y() * e.z(), 1e-9f);
            shape = std::move(hull);
            break;
        }
    }
    // Lets an overlap query get from a child shape straight to its slot.
    shape->setUserPointer(&c);
    c.shape = std::move(shape);
    c.shapeLocal = Pose{d.center * scale, Quat(1, 0, 0, 0)};
    c.scale = scale;
    c.shapeDirty = false;
}

// Gives a collider an object of its own with mass 0: kinematic when it hangs on a body or was
// promoted, static otherwise. The shape must exist already, and the new object enters the world
// before this returns.
std::unique_ptr<Record> WorldImpl::makeSingle(ColliderSlot& c, BodySlot* owner) {
    auto r = std::make_unique<Record>();
    r->single = &c;
    r->owner = owner;
    r->layer = c.collider->object().layer;
    r->trigger = c.collider->isTrigger();
    r->motion = owner || c.promote ? Motion::Moving : Motion::Static;
    r->ignoreGroup = owner && owner->body ? owner->body->ignoreGroup() : 0;
    r->createdStep = steps;
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, c.shape.get());
    ci.m_friction = 0.6f;
    r->object = std::make_unique<btRigidBody>(ci);
    btRigidBody& o = *r->object;
    // The object keeps the record's address, so the record must not move; it lives on the heap for
    // that reason.
    o.setUserPointer(r.get());
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= r->motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Contacts are still found and reported, but the solver does not push anything apart.
    if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    btTransform t = toBt(poseOf(c.collider->transform()) * c.shapeLocal);
    o.setWorldTransform(t);
    // Bullet works out a kinematic object's velocity from the difference between these two
    // transforms; equal ones mean it starts at rest.
    o.setInterpolationWorldTransform(t);
    addRecord(*r);
    return r;
}

void WorldImpl::place(ColliderSlot& c) {
    Collider& col = *c.collider;
    const SceneObject& o = col.object();
    bool forceNew = false;
    if (c.promote) {
        c.promote = false;
        forceNew = true;
    }
    // Read before buildShape, which destroys c.own and the motion stored in it.
    const bool moving = forceNew || (c.own && c.own->motion == Motion::Moving);
    BodySlot* want = findBody(o);
    const Vec3 scale = o.transform().lossyScale();
    bool shapeChanged = false;
    if (c.shapeDirty || !c.shape || scale != c.scale) {
        buildShape(c, scale);
        shapeChanged = true;
    }
    const int layer = o.layer;
    const bool trigger = col.isTrigger();
    // A body's record has one layer and no trigger flag for all its parts, so a trigger or a
    // collider on another layer needs its own object, owned by the body.
    const bool part = want && want->body && !trigger && layer == want->body->object().layer;
    if (part) {
        if (c.own) {
            removeRecord(*c.own);
            c.own.reset();
        }
        if (c.body != want) {
            // The former body is taken out and marked dirty, as its shape still includes this part
            // until it is rebuilt.
            if (c.body) {
                if (c.body->record) removeRecord(*c.body->record);
                std::erase(c.body->parts, &c);
                c.body->dirty = true;
            }
            want->parts.push_back(&c);
            c.body = want;
            want->dirty = true;
        } else if (shapeChanged || layer != c.layer) {
            want->dirty = true;
        }
    } else {
        if (c.body) {
            if (c.body->record) removeRecord(*c.body->record);
            std::erase(c.body->parts, &c);
            c.body->dirty = true;
            c.body = nullptr;
        }
        const int group = want && want->body ? want->body->ignoreGroup() : 0;
        // The record copies these values, so a difference in any of them calls for a new object.
        // After buildShape c.own is empty, which leads here as well.
        bool recreate = forceNew || !c.own || c.own->owner != want || layer != c.own->layer ||
                        trigger != c.own->trigger || group != c.own->ignoreGroup;
        if (recreate) {
            // The new record is made before the assignment destroys the old one, so the old object
            // has to leave the world first.
            if (c.own) removeRecord(*c.own);
            c.promote = moving && !want;  // a body-less collider that once moved stays moving
            c.own = makeSingle(c, want);
            c.promote = false;
        }
    }
    c.layer = layer;
    c.trigger = trigger;
    c.dirty = false;
    c.seenVersion = o.transform().version();
}

// Brings the body's shape, mass and settings in line with its component and parts. The Bullet
// object is created once and then reused, so a dynamic body keeps its velocity.
void WorldImpl::rebuild(BodySlot& b) {
    RigidBody& rb = *b.body;
    // A constraint refers to this object and measures its frames from the centre of mass, which
    // may move. flush connects these joints again afterwards.
    for (auto& j : joints)
        if (j->constraint && (j->a == &b || j->b == &b)) disconnect(*j);
    if (!b.record) {
        b.record = std::make_unique<Record>();
        b.record->body = &b;
    }
    Record& r = *b.record;
    // Shape, mass and flags are changed outside the world; addRecord at the end brings the body
    // back with fresh pairs.
    removeRecord(r);

    const Transform& t = rb.transform();
    const Pose bodyPose = poseOf(t);
    const Pose toBody = bodyPose.inverse();
    // Sorting by id makes the child order independent of the order of placing. The compound below
    // uses the same order, and colliderOf relies on that.
    std::sort(b.parts.begin(), b.parts.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->id < y->id; });
    float volume = 0;
    Vec3 com(0);
    for (ColliderSlot* p : b.parts) {
        p->partPose = toBody * poseOf(p->collider->transform()) * p->shapeLocal;
        volume += p->volume;
        // Weighted by volume: parts of volume 1 at x = 0 and volume 3 at x = 4 put the centre at x
        // = 3.
        com += p->partPose.p * p->volume;
    }
    if (volume > 0) com /= volume;

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (b.parts.empty()) {
        // Bullet needs a shape even for a body without parts. solid = false keeps this one out of
        // pairs and queries.
        if (!r.placeholder) r.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = r.placeholder.get();
        r.solid = false;
    } else if (b.parts.size() == 1 && nearPose(b.parts[0]->partPose, Pose{com, Quat(1, 0, 0, 0)})) {
        // A lone part is its own centre of mass, so what decides here is whether it is turned
        // against the body. If not, its shape is used without a compound.
        shape = b.parts[0]->shape.get();
        r.solid = true;
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        // Bullet takes an object's origin as its centre of mass, so the children are shifted by
        // com.
        for (ColliderSlot* p : b.parts)
            compound->addChildShape(toBt(Pose{p->partPose.p - com, p->partPose.q}), p->shape.get());
        shape = compound.get();
        r.solid = true;
    }

    const bool kinematic = rb.isKinematic();
    float mass = 0;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // Bullet would treat a mass of 0 as static.
        mass = std::max(rb.mass(), 1e-4f);
        if (b.parts.empty()) {
            // The inertia of a solid ball of radius 0.1, 0.4 * m * r * r: a mass of 1 gives 0.004
            // on each axis.
            inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.01f);
        } else {
            glm::mat3 sum(0);
            for (ColliderSlot* p : b.parts) {
                // Mass is shared out by volume: with a mass of 8, parts of volume 1 and 3 get 2
                // and 6.
                float m = volume > 0 ? mass * p->volume / volume : mass / static_cast<float>(b.parts.size());
                btVector3 li;
                p->shape->calculateLocalInertia(m, li);
                glm::mat3 rot = glm::mat3_cast(p->partPose.q);
                glm::mat3 local(0);
                local[0][0] = li.x(), local[1][1] = li.y(), local[2][2] = li.z();
                // Turns the part's inertia from its own axes to those of the body.
                glm::mat3 i = rot * local * glm::transpose(rot);
                Vec3 d = p->partPose.p - com;
                // The parallel axis theorem adds what the offset contributes: a part of mass 2 at
                // (3, 0, 0) adds 18 about y and z and nothing about x.
                i += m * (glm::dot(d, d) * glm::mat3(1) - glm::outerProduct(d, d));
                sum += i;
            }
            // Bullet takes one value for each axis of the object, hence the diagonal. The floor is
            // there because it reads 0 as unable to turn about that axis.
            inertia = btVector3(std::max(sum[0][0], 1e-7f), std::max(sum[1][1], 1e-7f), std::max(sum[2][2], 1e-7f));
        }
    }

    if (!r.object) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_friction = 0.6f;
        r.object = std::make_unique<btRigidBody>(ci);
        r.object->setUserPointer(&r);
    } else {
        r.object->setCollisionShape(shape);
    }
    // The object has to hold its new shape by now, since this frees the previous compound.
    r.compound = std::move(compound);  // the old compound goes; nothing uses it any more
    btRigidBody& o = *r.object;
    o.setMassProps(mass, inertia);  // sets or clears the static flag
    // Comes after setMassProps, which marks the massless kinematic body as static; it must carry
    // the kinematic flag alone.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    // b.kinematic still holds the state before this rebuild, so a body that turns dynamic starts
    // from rest.
    if (!kinematic && b.kinematic) {
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (kinematic) {
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        o.forceActivationState(ACTIVE_TAG);
        o.setDeactivationTime(0);
    }
    const bool gravity = rb.useGravity() && !kinematic;
    // Bullet hands world gravity to a body as it is added unless this flag is set, so a zero
    // gravity alone would be overwritten in addRecord.
    o.setFlags(gravity ? (o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (o.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    o.setGravity(gravity ? world.getGravity() : btVector3(0, 0, 0));
    o.setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    const int f = rb.constraints();
    // A factor of 0 keeps the solver from moving the body along a frozen axis.
    o.setLinearFactor(
        btVector3(f & Freeze::PositionX ? 0 : 1, f & Freeze::PositionY ? 0 : 1, f & Freeze::PositionZ ? 0 : 1));
    o.setAngularFactor(
        btVector3(f & Freeze::RotationX ? 0 : 1, f & Freeze::RotationY ? 0 : 1, f & Freeze::RotationZ ? 0 : 1));
    if (rb.collisionDetection() == CollisionDetection::Continuous && r.solid) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        // The sweep starts once a step moves the body farther than its smallest half extent.
        // Bounds of 2 by 1 by 0.2 give a threshold of 0.1 and a swept sphere of 0.08.
        float half = std::max(std::min({e.x(), e.y(), e.z()}), 1e-3f);
        o.setCcdMotionThreshold(half);
        o.setCcdSweptSphereRadius(half * 0.8f);
    } else {
        // The object is reused, so values from an earlier continuous setting have to be cleared.
        o.setCcdMotionThreshold(0);
        o.setCcdSweptSphereRadius(0);
    }
    // The object sits at the centre of mass and not at the transform's origin.
    btTransform wt = toBt(bodyPose * Pose{com, Quat(1, 0, 0, 0)});
    o.setWorldTransform(wt);
    o.setInterpolationWorldTransform(wt);
    o.setInterpolationLinearVelocity(o.getLinearVelocity());
    o.setInterpolationAngularVelocity(o.getAngularVelocity());
    // The world space inertia depends on the rotation that was just set.
    o.updateInertiaTensor();

    r.motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
    r.layer = rb.object().layer;
    r.trigger = false;
    r.ignoreGroup = rb.ignoreGroup();
    r.owner = nullptr;
    b.com = com;
    b.kinematic = kinematic;
    b.seenVersion = t.version();
    b.dirty = false;
    addRecord(r);
    // Comes last because it needs the finished object with its new mass and factors.
    applyPending(b);
}

// Applies what was asked of the body and stored until its object was ready, then empties the
// store. For a kinematic body the requests are dropped.
void WorldImpl::applyPending(BodySlot& b) {
    RigidBody& rb = *b.body;
    auto& p = rb.pending_;
    if (!p.any()) return;
    btRigidBody& o = *b.record->object;
    if (!b.kinematic) {
        // Velocities are set before the impulses add to them: velocity 3, then an impulse of 4 on
        // mass 2, ends at 5.
        if (p.setVelocity) o.setLinearVelocity(toBt(p.velocity));
        if (p.setAngular) o.setAngularVelocity(toBt(p.angular));
        o.applyCentralImpulse(toBt(p.impulse));
        o.applyTorqueImpulse(toBt(p.angularImpulse));
        // Added straight to the velocity, so inertia plays no part; the factor keeps frozen axes
        // still.
        o.setAngularVelocity(o.getAngularVelocity() + toBt(p.angularVelocityChange) * o.getAngularFactor());
        o.activate(true);
    }
    p = {};
}

// Leaves the joint without a constraint when either body is absent, dead or not yet rebuilt. flush
// tries such joints again each time it does its work.
void WorldImpl::connect(JointSlot& j) {
    ConfigurableJoint* jc = j.joint;
    j.dirty = false;
    if (!jc || j.dead) return;
    // The joint's body must be on the same object; unlike findBody, this does not climb to the
    // parents.
    auto it = bodyByObject.find(&jc->object());
    BodySlot* a = it != bodyByObject.end() ? it->second : nullptr;
    RigidBody* other = jc->connectedBody();
    BodySlot* b = other ? other->slot_ : nullptr;
    if (!a || !b || a == b || a->dead || b->dead || !a->record || !b->record || a->dirty || b->dirty) return;
    const Pose poseA = poseOf(a->body->transform());
    const Pose poseB = poseOf(b->body->transform());
    const Vec3 scaleA = a->body->transform().lossyScale();
    const Pose frameA{jc->anchor() * scaleA, jointBasis(jc->axis(), jc->secondaryAxis())};
    if (!jc->hasConnectedFrame_) {
        // On the first connection the present pose of the two bodies becomes the rest pose, stored
        // in the other body's space. Later connections reuse it, so a rebuild while the joint is
        // bent does not shift its zero.
        Pose inB = poseB.inverse() * poseA * frameA;
        jc->connectedPos_ = inB.p;
        jc->connectedRot_ = inB.q;
        jc->hasConnectedFrame_ = true;
    }
    const Pose frameB{jc->connectedPos_, jc->connectedRot_};
    // Bullet measures frames from the centre of mass: an anchor at x = 2 with com at 0.5 becomes
    // 1.5.
    btTransform fa = toBt(Pose{frameA.p - a->com, frameA.q});
    btTransform fb = toBt(Pose{frameB.p - b->com, frameB.q});
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->record->object, *b->record->object, fa, fb, RO_XYZ);
    // Equal lower and upper limits lock an axis, so the anchors are held together and only
    // rotation is left.
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    // This is the middle angle of the XYZ order, which breaks down at 90 degrees; 85 keeps it
    // clear of that.
    const float swing1 = std::min(std::abs(jc->swing1Limit()), 85.0f);
    const float swing2 = std::abs(jc->swing2Limit());
    c->setAngularLowerLimit(btVector3(radians(jc->lowTwistLimit()), radians(-swing1), radians(-swing2)));
    c->setAngularUpperLimit(btVector3(radians(jc->highTwistLimit()), radians(swing1), radians(swing2)));
    // The second argument turns collisions between the two bodies off, hence the negation.
    world.addConstraint(c.get(), !jc->enableCollision());
    j.constraint = std::move(c);
    // Set only on success; flush and rebuild use these to find the joints that must let go of a
    // body.
    j.a = a;
    j.b = b;
}

// The world holds a plain pointer to the constraint, so it is removed there before being freed.
// Calling this on an unconnected joint does no harm.
void WorldImpl::disconnect(JointSlot& j) {
    if (j.constraint) {
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
}

}  // namespace puff::detail
