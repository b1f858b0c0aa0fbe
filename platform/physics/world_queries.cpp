// Ray casts and sphere overlaps. They filter by their own mask (and trigger choice), never by
// the collision matrix.
#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace puff {
namespace detail {

namespace {

// Limits infinite and very long rays, so the end point stays a finite number that Bullet can work
// with.
constexpr float kLongestRay = 1e5f;

// Has two modes. For the closest hit it shrinks m_closestHitFraction with each find, so Bullet can
// skip what lies farther. For all hits it leaves the fraction alone and keeps the nearest hit of
// each collider.
struct RayQuery : btCollisionWorld::RayResultCallback {
    const WorldImpl& w;
    LayerMask mask;
    QueryTriggers triggers;
    bool all;
    btVector3 from, to;
    // Each hit with its fraction along the ray; closest mode holds one entry at most.
    std::vector<std::pair<float, RayHit>> hits;

    RayQuery(const WorldImpl& world, LayerMask m, QueryTriggers t, bool everyHit, btVector3 f, btVector3 e)
        : w(world), mask(m), triggers(t), all(everyHit), from(f), to(e) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Record* r = WorldImpl::recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // A body without parts is not solid, and its placeholder sphere must not be hit.
        if (!r || !r->solid) return false;
        if (r->single) return w.queryable(*r->single, mask, triggers);
        return true;  // a body: its parts are looked at one by one
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
        const Record* r = WorldImpl::recordOf(rr.m_collisionObject);
        // Returning the unchanged fraction drops the hit and leaves the ray's reach as it was.
        if (!r) return m_closestHitFraction;
        // Bullet reports the child index of a compound in m_triangleIndex. A plain shape gives no
        // info, and colliderOf does not need the index then.
        int child = rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* c = w.colliderOf(*r, child);
        if (!c || !w.queryable(*c, mask, triggers)) return m_closestHitFraction;
        // m_collisionObject is null until something was accepted, so a first hit at the very end
        // of the ray, fraction 1, still counts.
        if (!all && rr.m_hitFraction >= m_closestHitFraction && m_collisionObject) return m_closestHitFraction;
        // The normal may come in the object's own axes and is then turned into world space.
        btVector3 normal = normalInWorldSpace
                               ? rr.m_hitNormalLocal
                               : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
        RayHit h;
        h.collider = c->collider;
        h.rigidbody = w.bodyOf(*c);
        // From (0, 0, 0) to (0, 0, 10), a fraction of 0.25 gives the point (0, 0, 2.5) and the
        // distance 2.5.
        h.point = fromBt(from.lerp(to, rr.m_hitFraction));
        h.normal = safeNormalize(fromBt(normal));
        h.distance = rr.m_hitFraction * (to - from).length();
        if (all) {
            // Bullet reports in no useful order, so a later hit on the same collider replaces the
            // earlier one when it is nearer.
            for (auto& e : hits)
                if (e.second.collider == h.collider) {
                    if (rr.m_hitFraction < e.first) e = {rr.m_hitFraction, h};
                    return m_closestHitFraction;
                }
            hits.emplace_back(rr.m_hitFraction, h);
            m_collisionObject = rr.m_collisionObject;
            return m_closestHitFraction;
        }
        hits.assign(1, {rr.m_hitFraction, h});
        m_closestHitFraction = rr.m_hitFraction;
        m_collisionObject = rr.m_collisionObject;
        return rr.m_hitFraction;
    }
};

// Returns false and leaves from and to alone for a zero direction, a non-finite origin, or a
// distance that is zero, negative or NaN; the negated comparison is what catches NaN.
bool rayEnds(const Vec3& origin, const Vec3& dir, float maxDistance, btVector3& from, btVector3& to) {
    Vec3 d = safeNormalize(dir);
    if (d == Vec3(0) || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    // A distance of 5 stays 5; 1e9 and infinity both become 1e5.
    float len = std::isfinite(maxDistance) ? std::min(maxDistance, kLongestRay) : kLongestRay;
    from = toBt(origin);
    to = toBt(origin + d * len);
    return true;
}

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    const WorldImpl& w;
    const btCollisionObject* probe;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<Collider*>& out;
    // Where this query's results begin in out. Entries the caller already had are neither searched
    // nor changed.
    std::size_t first;

    OverlapQuery(const WorldImpl& world, const btCollisionObject* p, LayerMask m, QueryTriggers t,
                 std::vector<Collider*>& o)
        : w(world), probe(p), mask(m), triggers(t), out(o), first(o.size()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Record* r = WorldImpl::recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!r || !r->solid) return false;
        if (r->single) return w.queryable(*r->single, mask, triggers);
        return true;
    }

    // Called for each contact point, so one collider may come up many times. Bullet may hand over
    // the probe on either side, so it is found by its address.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int ia,
                             const btCollisionObjectWrapper* b, int, int ib) override {
        const bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = aIsProbe ? b : a;
        const Record* r = WorldImpl::recordOf(other->getCollisionObject());
        if (!r) return 0;
        // buildShape leaves the slot in each shape it makes, so a child shape names its collider
        // directly. A compound carries none, and the child index serves instead.
        auto* c = static_cast<ColliderSlot*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = w.colliderOf(*r, aIsProbe ? ib : ia);
        if (!c || !w.queryable(*c, mask, triggers)) return 0;
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), c->collider) == out.end())
            out.push_back(c->collider);
        return 0;
    }
};

}  // namespace

std::optional<RayHit> WorldImpl::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                         QueryTriggers t) {
    btVector3 from, to;
    if (!rayEnds(origin, dir, maxDistance, from, to)) return std::nullopt;
    prepareQuery();
    RayQuery q(*this, mask, t, false, from, to);
    world.rayTest(from, to, q);
    if (q.hits.empty()) return std::nullopt;
    return q.hits.front().second;
}

std::vector<RayHit> WorldImpl::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                          QueryTriggers t) {
    btVector3 from, to;
    if (!rayEnds(origin, dir, maxDistance, from, to)) return {};
    prepareQuery();
    RayQuery q(*this, mask, t, true, from, to);
    world.rayTest(from, to, q);
    // Hits arrive in the order Bullet visits the objects. Sorting by fraction puts the nearest
    // first, and equal fractions keep their order.
    std::stable_sort(q.hits.begin(), q.hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RayHit> out;
    out.reserve(q.hits.size());
    for (auto& h : q.hits) out.push_back(h.second);
    return out;
}

// Appends to out without clearing it; a radius that is not above zero, NaN included, or a
// non-finite centre adds nothing.
void WorldImpl::overlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers t,
                              std::vector<Collider*>& out) {
    if (!(radius > 0) || !std::isfinite(center.x + center.y + center.z)) return;
    prepareQuery();
    btSphereShape sphere(radius);
    // The probe is passed to contactTest without being added to the world, so it can live on the
    // stack and needs no removal.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapQuery q(*this, &probe, mask, t, out);
    world.contactTest(&probe, q);
}

}  // namespace detail

// ------------------------------------------------------------------ the Physics facade

namespace Physics {

// Without a world the answer is the same as for a miss.
std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                              QueryTriggers triggers) {
    auto* w = PhysicsWorld::instance();
    if (!w) return std::nullopt;
    return w->impl().raycast(origin, direction, maxDistance, mask, triggers);
}

// Writes out only on a hit, so the caller's value survives a miss; out may be null.
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RayHit* out,
             QueryTriggers triggers) {
    auto hit = raycast(origin, direction, maxDistance, mask, triggers);
    if (hit && out) *out = *hit;
    return hit.has_value();
}

std::vector<RayHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                               QueryTriggers triggers) {
    auto* w = PhysicsWorld::instance();
    if (!w) return {};
    return w->impl().raycastAll(origin, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (auto* w = PhysicsWorld::instance()) w->impl().overlapSphere(center, radius, mask, triggers, out);
    return out;
}

// With no world the request is dropped, not kept for a later one.
void ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (auto* w = PhysicsWorld::instance()) w->impl().setIgnore(a, b, ignore);
}

// Reads the set itself, so it reflects ignoreCollision at once, before the next flush has
// re-filtered the pair.
bool isIgnoring(const Collider& a, const Collider& b) {
    auto* w = PhysicsWorld::instance();
    return w && w->impl().ignored(a, b);
}

// Before a world exists the value comes from the layer settings; setGravity does nothing in that
// state.
Vec3 gravity() {
    auto* w = PhysicsWorld::instance();
    if (!w) {
        auto g = Layers::gravity();
        return {g.x, g.y, g.z};
    }
    return w->gravity();
}

void setGravity(const Vec3& g) {
    if (auto* w = PhysicsWorld::instance()) w->setGravity(g);
}

}  // namespace Physics
}  // namespace puff
