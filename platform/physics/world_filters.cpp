// Which collision objects may touch, and the lookups from Bullet's side back to colliders.
#include "platform/physics/collider.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigid_body.h"

namespace puff::detail {

// Both directions must agree: a's group has to be in b's mask and b's group in a's mask.
bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // The layer matrix first, on the proxies' group and mask bits (our records carry their
    // layer's bit and row there): most pairs the tree finds (a bone and the hit boxes of its
    // own rig) end here without a look at the objects behind them.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const Record* ra = recordOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Record* rb = recordOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    // An object without a record of ours has passed the mask test, and nothing more is known to
    // refuse it.
    if (!ra || !rb) return true;
    return w->pairAllowed(*ra, *rb);
}

// Bullet asks this when a pair's bounds first overlap and then keeps the pair, so a change to
// anything read here needs a refilter to take effect.
bool WorldImpl::pairAllowed(const Record& a, const Record& b) const {
    if (!a.solid || !b.solid) return false;
    // A collider with its own object resolves to the body it hangs on, so a body never meets its
    // own triggers or parts.
    const BodySlot* ba = a.body ? a.body : a.owner;
    const BodySlot* bb = b.body ? b.body : b.owner;
    if (ba && ba == bb) return false;
    // Zero means no group; without that test all ungrouped objects would ignore each other.
    if (a.ignoreGroup != 0 && a.ignoreGroup == b.ignoreGroup) return false;
    if (!Layers::collides(a.layer, b.layer)) return false;
    // A trigger pair needs one side that is not static, while a solid pair needs a dynamic side. A
    // kinematic body therefore meets a static trigger but not a static wall.
    if (a.trigger || b.trigger) {
        if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    } else if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) {
        return false;
    }
    // A body of several parts has no single collider and is not refused here, as its other parts
    // must still collide.
    if (!ignores.empty()) {
        const Collider* ca = singleCollider(a);
        const Collider* cb = singleCollider(b);
        if (ca && cb && ignored(*ca, *cb)) return false;
    }
    return true;
}

Collider* WorldImpl::singleCollider(const Record& r) const {
    if (r.single) return r.single->collider;
    if (r.body && r.body->parts.size() == 1) return r.body->parts[0]->collider;
    return nullptr;
}

// The index counts only for a compound, whose children rebuild adds in the order of parts. With
// three parts, -1 or 3 gives null; a lone shape ignores the index.
ColliderSlot* WorldImpl::colliderOf(const Record& r, int childIndex) const {
    ColliderSlot* c = nullptr;
    if (r.single) {
        c = r.single;
    } else if (r.body) {
        const auto& parts = r.body->parts;
        if (parts.empty()) return nullptr;
        if (!r.compound) c = parts[0];
        else if (childIndex >= 0 && childIndex < static_cast<int>(parts.size())) c = parts[childIndex];
    }
    return c && !c->dead ? c : nullptr;
}

// A collider is either part of a body or has its own object that may hang on one; with neither the
// result is null.
RigidBody* WorldImpl::bodyOf(const ColliderSlot& c) const {
    if (c.body) return c.body->body;
    if (c.own && c.own->owner) return c.own->owner->body;
    return nullptr;
}

// Linear velocity plus spin cross offset: a spin of (0, 0, 3) at an offset of (2, 0, 0) adds (0,
// 6, 0).
btVector3 WorldImpl::velocityAt(const Record& r, const btVector3& point) const {
    const btRigidBody& o = *r.object;
    if (r.body && r.motion == Motion::Dynamic)
        return r.body->preVelocity + r.body->preAngular.cross(point - o.getCenterOfMassPosition());
    // A collider hanging on a dynamic body moves with it. The recursion is one level deep, since
    // the owner's record takes the branch above.
    if (r.owner && r.owner->record && r.owner->record->motion == Motion::Dynamic)
        return velocityAt(*r.owner->record, point);
    return o.getLinearVelocity() + o.getAngularVelocity().cross(point - o.getCenterOfMassPosition());
}

// The id guards against a slot that now belongs to another collider. The pointer is followed, so
// it must not lead to a freed slot.
bool WorldImpl::live(const ColliderSlot* c, std::uint32_t id) const {
    return c && !c->dead && c->id == id && c->collider && c->collider->isActiveAndEnabled();
}

bool WorldImpl::queryable(const ColliderSlot& c, LayerMask mask, QueryTriggers triggers) const {
    if (c.dead || !c.collider || !c.collider->isActiveAndEnabled()) return false;
    if (!mask.contains(c.collider->object().layer)) return false;
    return triggers == QueryTriggers::Include || !c.collider->isTrigger();
}

// ------------------------------------------------------------------ ignored pairs

namespace {
// Built from the handle and not the address, so a new collider placed at an old address does not
// inherit ignored pairs.
std::uint64_t identity(const Collider& c) {
    return (static_cast<std::uint64_t>(c.handleIndex()) << 32) | c.handleGeneration();
}
IgnoreKey keyOf(const Collider& a, const Collider& b) {
    // The smaller identity goes first, so (a, b) and (b, a) find the same entry.
    std::uint64_t x = identity(a), y = identity(b);
    return x < y ? IgnoreKey{x, y} : IgnoreKey{y, x};
}
}  // namespace

void WorldImpl::setIgnore(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    IgnoreKey k = keyOf(a, b);
    // True only when the set really changed; repeating a request costs no refilter.
    bool changedSet = ignore ? ignores.insert(k).second : ignores.erase(k) > 0;
    if (!changedSet) return;
    refilterQueue.emplace_back(&a);
    refilterQueue.emplace_back(&b);
    structureDirty = true;
}

bool WorldImpl::ignored(const Collider& a, const Collider& b) const {
    if (&a == &b || ignores.empty()) return false;
    return ignores.count(keyOf(a, b)) > 0;
}

void WorldImpl::forgetIgnores(const Collider& c) {
    if (ignores.empty()) return;
    const std::uint64_t id = identity(c);
    std::erase_if(ignores, [id](const IgnoreKey& k) { return k.a == id || k.b == id; });
}

}  // namespace puff::detail
