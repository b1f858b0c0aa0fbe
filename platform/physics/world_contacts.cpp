// Contact begin and trigger enter, stay and exit: this step's manifolds compared with the
// pairs that touched after the last step, then the behaviours told.
//
// A pair begins touching when one of its points is within kTouch of the surfaces; it then
// counts as touching while Bullet keeps any point for it (points go once the two are more
// than the contact breaking distance apart), so resting contacts do not flicker.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigid_body.h"

namespace puff::detail {

namespace {
// Compared with Bullet's signed point distance, which is negative while shapes overlap, so a
// penetrating pair passes too. At 0.004 a new pair begins to touch; at 0.006 it has to wait.
constexpr float kTouch = 0.005f;

// The caller passes the lower id first, so either order of a pair gives the same key: ids 3 and 7
// become 0x0000000300000007.
std::uint64_t pairKey(std::uint32_t lo, std::uint32_t hi) { return (static_cast<std::uint64_t>(lo) << 32) | hi; }
}  // namespace

// Works in two passes: Bullet's points are merged into one StepPair per collider pair, then these
// are held against the previous pairs to queue events. No behaviour runs here; dispatch delivers
// the queue.
void WorldImpl::gatherContacts() {
    stepPairs.clear();
    stepIndex.clear();
    events.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const Record* ra = recordOf(m->getBody0());
        const Record* rb = recordOf(m->getBody1());
        if (!ra || !rb) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // For a body made of several parts the point's index names the child shape, which
            // colliderOf turns back into the collider.
            ColliderSlot* ca = colliderOf(*ra, pt.m_index0);
            ColliderSlot* cb = colliderOf(*rb, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool aIsLo = ca->id < cb->id;
            ColliderSlot* lo = aIsLo ? ca : cb;
            ColliderSlot* hi = aIsLo ? cb : ca;
            const std::uint64_t key = pairKey(lo->id, hi->id);
            // One pair can come up in several points or manifolds. An index is kept rather than a
            // pointer because push_back may move the elements.
            auto [it, fresh] = stepIndex.try_emplace(key, static_cast<int>(stepPairs.size()));
            if (fresh) {
                StepPair sp;
                sp.pair = {key, lo, hi, lo->trigger || hi->trigger};
                stepPairs.push_back(sp);
            }
            StepPair& sp = stepPairs[it->second];
            // Tested ahead of the room check below, so a point that no longer fits can still start
            // the touch.
            if (pt.getDistance() <= kTouch) sp.touchNow = true;
            if (sp.count < static_cast<int>(sp.points.size())) {
                btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                // Bullet's normal points from body 1 towards body 0.
                btVector3 normal = aIsLo ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                // The stored normal points towards lo, whichever of the two Bullet took as body 0.
                sp.points[sp.count++] = ContactPoint{fromBt(p), fromBt(normal), pt.getDistance()};
                // The first point alone sets the velocity, as hi's minus lo's: the motion of the
                // other side as lo sees it.
                if (sp.count == 1) {
                    const Record& rl = aIsLo ? *ra : *rb;
                    const Record& rh = aIsLo ? *rb : *ra;
                    sp.relativeVelocity = fromBt(velocityAt(rh, p) - velocityAt(rl, p));
                }
            }
        }
    }

    nextPairs.clear();
    nextIndex.clear();
    for (const StepPair& sp : stepPairs) {
        const bool was = prevIndex.count(sp.pair.key) > 0;
        const bool active = was || sp.touchNow;
        if (!active) continue;
        nextIndex[sp.pair.key] = static_cast<int>(nextPairs.size());
        nextPairs.push_back(sp.pair);
        // A solid pair is reported when it begins and then just tracked; a trigger pair goes on to
        // queue a stay.
        if (!sp.pair.trigger && was) continue;
        // The ids are copied beside the pointers so that dispatch can tell whether a slot still
        // stands for the same collider.
        PendingEvent e{
            sp.pair.trigger ? (was ? EventKind::TriggerStay : EventKind::TriggerEnter) : EventKind::ContactBegin,
            sp.pair.lo,
            sp.pair.hi,
            sp.pair.lo->id,
            sp.pair.hi->id,
            sp.relativeVelocity,
            sp.count,
            sp.points};
        events.push_back(e);
    }
    // Trigger pairs tracked before but absent from the new index have parted. The slots can still
    // be read here because flush drops the pairs of dead colliders before it frees them.
    for (const TrackedPair& p : prevPairs) {
        if (!p.trigger || nextIndex.count(p.key)) continue;
        events.push_back(PendingEvent{EventKind::TriggerExit, p.lo, p.hi, p.lo->id, p.hi->id, Vec3(0), 0, {}});
    }
    // This step's pairs become the ones to compare with next time; swapping lets both buffers keep
    // their memory.
    std::swap(prevPairs, nextPairs);
    std::swap(prevIndex, nextIndex);
}

namespace {

template <class F>
void tell(WorldImpl& w, SceneObject& target, const ColliderSlot& self, std::uint32_t selfId, const ColliderSlot& other,
          std::uint32_t otherId, F&& f) {
    // The receivers are collected before the first call because a handler may add or remove
    // components while we loop. The list is scratch space shared through the world, so tell must
    // not be entered again from inside a handler.
    auto& list = w.receivers;
    list.clear();
    for (const auto& comp : target.components())
        if (auto* b = componentAs<Behaviour>(comp.get())) list.emplace_back(b);
    for (auto& ref : list) {
        // Checked before each call, since the handler just run may have removed or disabled either
        // collider; the remaining receivers are then skipped as well.
        if (!w.live(&self, selfId) || !w.live(&other, otherId)) return;
        Behaviour* b = ref.get();
        if (b && b->isActiveAndEnabled()) f(*b);
    }
}

// On the collider's object, then on its body's object when that is another one.
template <class F>
void tellSide(WorldImpl& w, ColliderSlot& self, std::uint32_t selfId, ColliderSlot& other, std::uint32_t otherId,
              F&& f) {
    if (!w.live(&self, selfId) || !w.live(&other, otherId)) return;
    SceneObject& own = self.collider->object();
    RigidBody* body = w.bodyOf(self);
    SceneObject* bodyObject = body ? &body->object() : nullptr;
    // f is passed by name and not forwarded, because the body's object may need it a second time.
    tell(w, own, self, selfId, other, otherId, f);
    if (bodyObject && bodyObject != &own && w.live(&self, selfId))
        tell(w, *bodyObject, self, selfId, other, otherId, f);
}

}  // namespace

void WorldImpl::dispatch() {
    if (events.empty()) return;
    // While this is set flush returns at once, so changes made by handlers wait and the slots the
    // events point to are not freed during the loop.
    dispatching = true;
    std::array<ContactPoint, 4> flipped;
    for (const PendingEvent& e : events) {
        if (!live(e.lo, e.loId) || !live(e.hi, e.hiId)) continue;
        ColliderSlot& lo = *e.lo;
        ColliderSlot& hi = *e.hi;
        switch (e.kind) {
            case EventKind::ContactBegin: {
                if (e.count == 0) break;
                {
                    Contact c{*lo.collider, *hi.collider, bodyOf(hi), e.relativeVelocity,
                              std::span<const ContactPoint>(e.points.data(), static_cast<std::size_t>(e.count))};
                    tellSide(*this, lo, e.loId, hi, e.hiId, [&](Behaviour& b) { b.onContactBegin(c); });
                }
                // Building the second contact dereferences both collider pointers, so they are
                // checked again after lo's handlers have run.
                if (!live(e.lo, e.loId) || !live(e.hi, e.hiId)) break;
                for (int i = 0; i < e.count; ++i) {
                    // Each receiver gets normals that point towards itself: (0, 1, 0) for lo
                    // becomes (0, -1, 0) for hi. The relative velocity changes sign for the same
                    // reason.
                    flipped[i] = e.points[i];
                    flipped[i].normal = -flipped[i].normal;
                }
                Contact c{*hi.collider, *lo.collider, bodyOf(lo), -e.relativeVelocity,
                          std::span<const ContactPoint>(flipped.data(), static_cast<std::size_t>(e.count))};
                tellSide(*this, hi, e.hiId, lo, e.loId, [&](Behaviour& b) { b.onContactBegin(c); });
                break;
            }
            case EventKind::TriggerEnter:
                tellSide(*this, lo, e.loId, hi, e.hiId, [&](Behaviour& b) { b.onTriggerEnter(*hi.collider); });
                tellSide(*this, hi, e.hiId, lo, e.loId, [&](Behaviour& b) { b.onTriggerEnter(*lo.collider); });
                break;
            case EventKind::TriggerStay:
                tellSide(*this, lo, e.loId, hi, e.hiId, [&](Behaviour& b) { b.onTriggerStay(*hi.collider); });
                tellSide(*this, hi, e.hiId, lo, e.loId, [&](Behaviour& b) { b.onTriggerStay(*lo.collider); });
                break;
            case EventKind::TriggerExit:
                tellSide(*this, lo, e.loId, hi, e.hiId, [&](Behaviour& b) { b.onTriggerExit(*hi.collider); });
                tellSide(*this, hi, e.hiId, lo, e.loId, [&](Behaviour& b) { b.onTriggerExit(*lo.collider); });
                break;
        }
    }
    dispatching = false;
}

}  // namespace puff::detail
