/*
 * Orients an object away from a surface found by two short raycasts. Each frame both probes cast
 * backwards, the two hits are averaged, and the object's forward is turned away from that
 * midpoint.
 */
#include "game/powerups/DildoRotationSetter.h"

#include "platform/core/log.h"
#include "platform/core/value_type.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

PUFF_DEFINE(DildoRotationSetter, puff::Behaviour)

void DildoRotationSetter::describe(puff::Schema<DildoRotationSetter>& s) {
    s.field("FirstPoint", &DildoRotationSetter::FirstPoint)
        .field("SecondPoint", &DildoRotationSetter::SecondPoint)
        .op("CheckInvirtire", &DildoRotationSetter::CheckInvirtire);
}

void DildoRotationSetter::CheckInvirtire() {
    if (!FirstPoint || !SecondPoint) return;
    const puff::LayerMask mask = puff::Layers::mask({"NoCollision"});
    puff::RayHit first, second;
    const puff::Transform& a = FirstPoint->transform();
    // Both rays reach 1 unit and test only the named layer. Either one missing leaves the rotation
    // untouched, since a midpoint needs two hits.
    if (!puff::Physics::raycast(a.position(), -a.forward(), 1, mask, &first)) return;
    const puff::Transform& b = SecondPoint->transform();
    if (!puff::Physics::raycast(b.position(), -b.forward(), 1, mask, &second)) return;
    // Hits at (0,0,0) and (2,0,0) give (1,0,0) as the point to turn from.
    LookAtPoint((first.point + second.point) * 0.5f);
}

void DildoRotationSetter::LookAtPoint(puff::Vec3 Point) {
    puff::log::error("Seted");
    const puff::Vec3 away = puff::safeNormalize(transform().position() - Point);
    // A point at the object itself gives no direction: the rotation stays.
    if (away == puff::Vec3(0)) return;
    transform().setRotation(puff::lookRotation(away, puff::kUp));
}
