#include "game/shooting/MultiplerBullet.h"

#include "game/shooting/Bulet.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

PUFF_DEFINE(MultiplerBullet, puff::Behaviour)

void MultiplerBullet::describe(puff::Schema<MultiplerBullet>& s) {
    s.field("NewFlayDirections", &MultiplerBullet::NewFlayDirections).field("StartPoint", &MultiplerBullet::StartPoint);
}

void MultiplerBullet::Hited(Bulet& bulet) {
    if (Ussed) return;
    GoSplit(bulet);
    if (scene()) {
        scene()->destroy(bulet.object());
        scene()->destroy(object());
    }
}

namespace {
// Every collider of a syringe: the body's own and the child ones (a layer-11 collider is its
// own collision object, and copies that start in one place would otherwise knock each other
// off course through it).
std::vector<puff::Collider*> collidersOf(Bulet& b) {
    std::vector<puff::Collider*> out;
    b.object().getAllInChildren(out, true);
    return out;
}
}  // namespace

void MultiplerBullet::GoSplit(Bulet& bulet) {
    Ussed = true;
    if (!scene()) return;
    const puff::Vec3 start = StartPoint ? StartPoint->transform().position() : transform().position();
    std::vector<puff::Ref<Bulet>> fan;
    for (const auto& dir : NewFlayDirections) {
        if (!dir) continue;
        const puff::Vec3 forward = dir->transform().forward();
        puff::SceneObject& copy = scene()->instantiate(bulet.object());
        copy.transform().setPositionAndRotation(start, puff::lookRotation(-forward));
        Bulet* b = copy.get<Bulet>();
        if (!b) continue;
        b->FlayDirection = forward;
        b->Flay();
        fan.emplace_back(b);
    }
    PUFF_TRACE("split", {"syringes", static_cast<int>(fan.size())});
    for (auto& p : fan)
        for (auto& q : fan) {
            if (!p || !q) continue;
            for (puff::Collider* a : collidersOf(*p))
                for (puff::Collider* c : collidersOf(*q)) puff::Physics::ignoreCollision(*a, *c);
        }
}
