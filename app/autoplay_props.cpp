/*
 * Picks props for the bot to throw at, and the screen pixel to throw at. blastShot weighs charges
 * by the syringes their blast saves, while idleShot takes the nearest prop left. Both pass their
 * candidates in order to aimAt, which fills the result for the first one that can be hit. The
 * caller reports a real throw through thrown, and that record makes both searches pass over the
 * prop for a while. Hostages near a charge rule it out in either search.
 */
#include "app/autoplay_props.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/Enemy.h"
#include "game/props/Armor.h"
#include "game/props/DestructableUmflabile.h"
#include "game/props/TNT.h"
#include "game/route/SaveMeDamage.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace puffapp {

namespace {

using puff::Vec2;
using puff::Vec3;

// Props farther than this from the player belong to arenas still ahead.
constexpr float kPropReach = 22.0f;
// How long a syringe thrown at a prop is given to land before the prop counts as missed.
constexpr double kPropFlight = 1.3;
// A blast this close to a hostage (beyond its radius) is not set off.
constexpr float kHostageBlastMargin = 1.0f;

puff::Scene* scene() {
    puff::Engine* e = puff::Engine::current();
    return e ? &e->scene() : nullptr;
}

}  // namespace

bool PropsBot::hostageInReach(puff::Scene& s, const Vec3& at, float radius) {
    // The margin widens the blast: with radius 3, a living hostage at 3.9 rules the charge out,
    // one at exactly 4 does not.
    for (SaveMeDamage* h : hostages(s))
        if (h->isAlive() && glm::distance(h->transform().position(), at) < radius + kHostageBlastMargin) return true;
    return false;
}

// Both searches pass Time::realtime() as now, so thrown must be given times from the same clock.
bool PropsBot::recentlyThrownAt(const puff::Behaviour* prop, double now) const {
    return std::any_of(recent_.begin(), recent_.end(),
                       [&](const Recent& r) { return r.prop.get() == prop && now - r.at < kPropFlight; });
}

void PropsBot::thrown(const Aim& aim, double now) {
    // Dropping entries whose prop is gone or whose time has run out keeps the list as short as the
    // throws still in flight.
    std::erase_if(recent_, [&](const Recent& r) { return !r.prop || now - r.at >= kPropFlight; });
    if (aim.prop) recent_.push_back({aim.prop, now});
}

// Aims at the middle of the prop's hit box, or a little off it, where the view ray meets the
// prop first.
bool PropsBot::aimAt(puff::Behaviour& prop, puff::Camera& cam, const Aimable& aimable, Aim& out) const {
    std::vector<puff::Collider*> colliders;
    prop.object().getAll(colliders);
    for (puff::Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger()) continue;
        puff::ShapeDesc shape;
        c->shape(shape);
        const Vec3 centre = c->transform().transformPoint(shape.center);
        const Vec3 up = cam.transform().rotation() * Vec3(0, 1, 0), right = cam.transform().rotation() * Vec3(1, 0, 0);
        // A quarter of the box's smaller side or of the radius: a box 2 by 1.2 gives 0.3, half the
        // way from its centre to the nearer edge.
        const float r =
            0.25f * (shape.kind == puff::ShapeDesc::Kind::Box ? std::min(shape.size.x, shape.size.y) : shape.radius);
        // The centre comes first, so the four points around it, along the camera's own up and
        // right, matter only when something hides the centre or it cannot be thrown at.
        for (const Vec3& aim : {centre, centre + up * r, centre - up * r, centre + right * r, centre - right * r}) {
            Vec2 pixel;
            if (!aimable(aim, pixel)) continue;
            // Being aimable is not enough: the ray through that pixel must meet this very collider
            // first, or the throw would go to whatever stands in front.
            const puff::ViewRay ray = cam.screenPointToRay(Vec3(pixel, 0));
            puff::RayHit hit;
            if (!puff::Physics::raycast(ray.origin, ray.direction, puff::kInfinity, puff::Layers::mask({"NoCollision"}),
                                        &hit) ||
                hit.collider != c)
                continue;
            // Written only on success, so a failed search leaves the caller's aim as it was.
            out = {pixel, puff::Ref<puff::Behaviour>(&prop)};
            return true;
        }
    }
    return false;
}

bool PropsBot::blastShot(const std::vector<Foe>& foes, const Vec3& player, float damage, puff::Camera& cam,
                         const Aimable& aimable, Aim& out) {
    puff::Scene* s = scene();
    if (!s || foes.empty()) return false;
    const double now = puff::Time::realtime();
    struct Option {
        TNT* tnt;
        int saved;
    };
    std::vector<Option> options;
    for (TNT* tnt : charges_.in(*s)) {
        if (!tnt->object().activeInHierarchy() || tnt->Exploded || tnt->CurentHealth <= 0) continue;
        const Vec3 at = tnt->transform().position();
        if (glm::distance(at, player) > kPropReach || recentlyThrownAt(tnt, now)) continue;
        // hostages_ keeps its own list, so looking it up here does not disturb the charges_ list
        // being walked.
        if (hostageInReach(*s, at, tnt->Radius)) continue;
        // The syringes the blast saves: those the enemies in reach would take, less the charge's.
        int saved = -static_cast<int>(std::ceil(tnt->CurentHealth / std::max(damage, 1.0f)));
        // For example, health 50 at damage 20 starts saved at -3; two foes in reach needing 2
        // syringes each bring it to 1, and the charge is kept. One such foe leaves -1, and it is
        // dropped.
        for (const Foe& f : foes)
            if (glm::distance(f.enemy->transform().position(), at) <= tnt->Radius) saved += f.hits;
        if (saved > 0) options.push_back({tnt, saved});
    }
    // Equal savings keep creation order. When the best charge cannot be aimed at, the next best is
    // tried.
    std::stable_sort(options.begin(), options.end(),
                     [](const Option& a, const Option& b) { return a.saved > b.saved; });
    for (const Option& o : options)
        if (aimAt(*o.tnt, cam, aimable, out)) return true;
    return false;
}

bool PropsBot::idleShot(const Vec3& player, puff::Camera& cam, const Aimable& aimable, Aim& out) {
    puff::Scene* s = scene();
    if (!s) return false;
    const double now = puff::Time::realtime();
    std::vector<puff::Behaviour*> props;
    for (DestructableUmflabile* b : balloons_.in(*s))
        if (!b->Exploded && b->CurentHealth > 0) props.push_back(b);
    for (Armor* a : shields_.in(*s))
        if (a->DestroyOnShoot) props.push_back(a);
    // Savings are not asked for here, so a charge whose blast reaches no enemy still qualifies.
    for (TNT* t : charges_.in(*s))
        if (!t->Exploded && t->CurentHealth > 0 && !hostageInReach(*s, t->transform().position(), t->Radius))
            props.push_back(t);
    // The nearest first.
    std::stable_sort(props.begin(), props.end(), [&](puff::Behaviour* a, puff::Behaviour* b) {
        return glm::distance(a->transform().position(), player) < glm::distance(b->transform().position(), player);
    });
    for (puff::Behaviour* p : props) {
        if (!p->object().activeInHierarchy() || recentlyThrownAt(p, now)) continue;
        if (glm::distance(p->transform().position(), player) > kPropReach) continue;
        if (aimAt(*p, cam, aimable, out)) return true;
    }
    return false;
}

}  // namespace puffapp
