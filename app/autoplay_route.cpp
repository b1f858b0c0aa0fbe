#include "app/autoplay_route.h"

#include <iterator>

#include "game/enemies/Enemy.h"
#include "game/props/PiggyCoinBonus.h"
#include "game/route/Boat.h"
#include "game/route/ChangeRoad.h"
#include "game/route/FinishDamagiable.h"
#include "game/route/MovingArena.h"
#include "game/route/RoadSign.h"
#include "game/route/ShootObjective.h"
#include "platform/physics/collider.h"

namespace puffapp {

namespace {

// The middle of the first solid (non-trigger) collider on the object, else its position.
puff::Vec3 middleOf(puff::SceneObject& o) {
    std::vector<puff::Collider*> colliders;
    o.getAll(colliders);
    for (puff::Collider* c : colliders) {
        if (c->isTrigger() || !c->enabled()) continue;
        puff::ShapeDesc shape;
        c->shape(shape);
        return c->transform().transformPoint(shape.center);
    }
    return o.transform().position();
}

}  // namespace

std::vector<puff::Vec3> routeAims(MovingArena& arena) {
    std::vector<puff::Vec3> aims;
    for (auto& ref : arena.Objectives) {
        IObjective* o = ref.get();
        if (!o) continue;
        if (auto* fork = dynamic_cast<ChangeRoad*>(o)) {
            if (!fork->IsAlive()) continue;
            for (RoadSign* sign : {fork->LeftSign.get(), fork->RightSign.get()})
                if (sign && !sign->wasDamaged()) aims.push_back(middleOf(sign->object()));
        } else if (auto* boat = dynamic_cast<Boat*>(o)) {
            if (boat->IsActiveToDamage && !boat->wasDamaged()) aims.push_back(middleOf(boat->object()));
        } else if (auto* piggy = dynamic_cast<PiggyCoinBonus*>(o)) {
            if (piggy->IsAlive() && !piggy->swelling()) aims.push_back(middleOf(piggy->object()));
        } else if (o->IsAlive() && !puff::componentAs<Enemy>(o)) {
            // A finish target hangs below its objective; an enemy's tree (its ragdoll, its hit
            // boxes, the syringes stuck in it) holds none, and walking it costs.
            std::vector<FinishDamagiable*> targets;
            o->object().getAllInChildren(targets, false);
            // Each syringe at another spot of the target: one stuck where the next would go
            // turns it away.
            static constexpr puff::Vec3 kSpots[] = {{0, 0, 0},         {0.2f, 0.15f, 0},   {-0.2f, 0.15f, 0},
                                                    {0.15f, -0.2f, 0}, {-0.15f, -0.2f, 0}, {0, 0.25f, 0}};
            for (FinishDamagiable* t : targets)
                // Enough syringes stuck: the rest fills on its own, and a throw still under
                // way when it is full would fly after the win.
                if (t->IsAlive && t->CurentHealth - t->charging() > 0) {
                    const auto spot = kSpots[static_cast<std::size_t>(t->syringes()) % std::size(kSpots)];
                    aims.push_back(middleOf(t->object()) + t->transform().rotation() * spot);
                }
        }
    }
    return aims;
}

bool wantsFinishThrow(MovingArena& arena) {
    for (auto& ref : arena.Objectives) {
        IObjective* o = ref.get();
        if (!o || !o->IsAlive() || puff::componentAs<Enemy>(o)) continue;
        std::vector<FinishDamagiable*> targets;
        o->object().getAllInChildren(targets, false);
        for (FinishDamagiable* t : targets)
            if (t->IsAlive && t->CurentHealth - t->charging() > 0) return true;
    }
    return false;
}

bool wantsBoardThrow(MovingArena& arena) {
    bool board = false;
    for (auto& ref : arena.Objectives) {
        IObjective* o = ref.get();
        if (!o || !o->IsAlive()) continue;
        if (!dynamic_cast<ShootObjective*>(o)) return false;
        board = true;
    }
    return board;
}

}  // namespace puffapp
