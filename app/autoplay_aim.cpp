/*
 * Works out where to aim a syringe at a walking enemy and whether the line to that point is clear.
 * Observation keeps a smoothed velocity for each enemy between frames, and the lead calculation
 * reads it, so an enemy not yet seen at two different times gets no lead. Misses are counted per
 * body part in a second list, which callers feed when a throw fails. The two path checks use
 * neither list: they cast rays from the hand and judge what those meet.
 */
#include "app/autoplay_aim.h"

#include <algorithm>

#include "game/enemies/CharacterPartController.h"
#include "game/enemies/Enemy.h"
#include "game/shooting/Bulet.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

namespace puffapp {

namespace {
// A syringe's speed when its body cannot tell (world units a second).
constexpr float kDefaultSpeed = 15.0f;
// Half the width of a flying syringe, a little more than its capsule's radius.
constexpr float kSyringeHalfWidth = 0.06f;
// How far behind the aimed point the target's hit box is looked for.
constexpr float kBoxDepth = 0.5f;
// Weight of the newest frame in the walking speed (the animation sways the root a little).
constexpr float kSmoothing = 0.3f;
}  // namespace

void AimTracker::observe(const std::vector<Enemy*>& enemies, double now) {
    // Entries of dead or destroyed enemies go first, so the list holds only enemies that can still
    // be aimed at.
    std::erase_if(seen_, [](const Seen& s) { return !s.enemy || !s.enemy->IsAlive(); });
    for (Enemy* e : enemies) {
        const puff::Vec3 at = e->transform().position();
        auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.enemy.get() == e; });
        if (it == seen_.end()) {
            seen_.push_back({puff::Ref<Enemy>(e), at, now, puff::Vec3(0), false});
            continue;
        }
        const double dt = now - it->when;
        // A repeat at the same instant would divide by zero. The old position and time stay, so
        // the next difference spans the whole gap.
        if (dt <= 1e-6) continue;
        const puff::Vec3 v = (at - it->at) / static_cast<float>(dt);
        // The first measured speed is taken whole, as blending it with the initial zero would
        // start too low. Later ones move the estimate by 0.3 of the difference: 2.0 held and 3.0
        // measured give 2.3.
        it->velocity = it->moving ? it->velocity + (v - it->velocity) * kSmoothing : v;
        it->moving = true;
        it->at = at;
        it->when = now;
    }
}

puff::Vec3 AimTracker::velocity(const Enemy& e) const {
    for (const Seen& s : seen_)
        if (s.enemy.get() == &e) return s.velocity;
    return puff::Vec3(0);
}

puff::Vec3 AimTracker::lead(const Enemy& e, const puff::Vec3& centre, float half, const puff::Vec3& hand,
                            const Bulet* bullet) const {
    float speed = kDefaultSpeed;
    if (bullet)
        if (const puff::RigidBody* body = bullet->rig.get(); body && body->mass() > 0 && bullet->FlayForce > 0)
            speed = bullet->FlayForce / body->mass();
    // The floor of 1 on the speed keeps a very slow syringe from giving a huge flight time.
    const float time = kReleaseDelay + glm::distance(hand, centre) / std::max(speed, 1.0f);
    puff::Vec3 shift = velocity(e) * time;
    const float len = glm::length(shift), most = 0.8f * half;
    // Shortens the shift but keeps its direction, so the point stays near the box's middle: with
    // half at 0.5, a shift of 1.0 becomes 0.4.
    if (len > most) shift *= most / len;
    return centre + shift;
}

bool AimTracker::clearPath(const puff::Vec3& hand, const puff::Vec3& aim, const puff::SceneObject& target,
                           const puff::SceneObject* thrower) {
    const puff::Vec3 way = aim - hand;
    const float length = glm::length(way);
    if (length < 1e-4f) return true;
    // The layers a flying syringe bounces off (or sticks in).
    static const int syringe = puff::Layers::number("Syringe");
    static const int passThrough = puff::Layers::number("PassThrough");
    static const int stuck = puff::Layers::number("StuckSyringe");
    puff::LayerMask solid = puff::LayerMask::none();
    // Without a syringe layer there is no collision table to ask, so every layer except the
    // pass-through one counts as solid.
    for (int l = 0; l < puff::kLayerCount; ++l)
        if (l != passThrough && (syringe < 0 || puff::Layers::collides(syringe, l)))
            solid = solid | puff::LayerMask::of(l);
    // The first hit that isn't skipped decides, so this relies on hits coming nearest first.
    for (const puff::RayHit& hit :
         puff::Physics::raycastAll(hand, way / length, length + 0.05f, solid, puff::QueryTriggers::Ignore)) {
        if (!hit.collider) continue;
        const puff::Transform* t = &hit.collider->transform();
        bool mine = false, own = false;
        // A hit may be on a child collider, so its ancestors are searched for the target and the
        // thrower.
        for (; t && !mine; t = t->parent()) {
            mine = &t->object() == &target;
            own = own || &t->object() == thrower;
        }
        if (mine) return true;
        // Syringes, flying or stuck, and the thrower's own body are no obstacles.
        const int layer = hit.collider->object().layer;
        if (own || layer == syringe || layer == stuck) continue;
        return false;
    }
    // Meeting nothing solid, not even the target, also counts as clear.
    return true;
}

bool AimTracker::clearOfStuck(const puff::Vec3& hand, const puff::Vec3& aim, const puff::SceneObject& target,
                              const puff::SceneObject* thrower) {
    const puff::Vec3 way = aim - hand;
    const float length = glm::length(way);
    if (length < 1e-4f) return true;
    const puff::Vec3 dir = way / length;
    static const int boxes = puff::Layers::number("NoCollision");
    static const int stuck = puff::Layers::number("StuckSyringe");
    if (stuck < 0) return true;
    const puff::LayerMask mask =
        boxes < 0 ? puff::LayerMask::of(stuck) : puff::LayerMask::of(stuck) | puff::LayerMask::of(boxes);
    // The middle of the syringe and its four sides.
    const puff::Vec3 side =
        puff::safeNormalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? puff::Vec3(0, 1, 0) : puff::Vec3(1, 0, 0)));
    // Already of unit length, since dir and side are perpendicular unit vectors.
    const puff::Vec3 other = glm::cross(dir, side);
    for (const puff::Vec3& offset : {puff::Vec3(0), side, -side, other, -other}) {
        for (const puff::RayHit& hit : puff::Physics::raycastAll(
                 hand + offset * kSyringeHalfWidth, dir, length + kBoxDepth, mask, puff::QueryTriggers::Ignore)) {
            if (!hit.collider) continue;
            bool mine = false, own = false;
            for (const puff::Transform* t = &hit.collider->transform(); t && !mine; t = t->parent()) {
                mine = &t->object() == &target;
                own = own || &t->object() == thrower;
            }
            // The syringe in the hand has its stuck collider too.
            if (own) continue;
            // Tested before the target check, so a syringe stuck in the target itself also blocks
            // the line.
            if (hit.collider->object().layer == stuck) return false;
            // Ends this ray only, as anything behind the target's box doesn't matter; the
            // remaining offsets are still tried.
            if (mine) break;
        }
    }
    return true;
}

void AimTracker::missed(CharacterPartController& part) {
    std::erase_if(misses_, [](const Miss& m) { return !m.part || !m.part->IsAlive; });
    for (Miss& m : misses_)
        if (m.part.get() == &part) return void(++m.count);
    misses_.push_back({puff::Ref<CharacterPartController>(&part), 1});
}

int AimTracker::misses(const CharacterPartController& part) const {
    for (const Miss& m : misses_)
        if (m.part.get() == &part) return m.count;
    return 0;
}

}  // namespace puffapp
