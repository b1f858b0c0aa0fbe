/*
 * Takes a boat from a deflated target to a ride for the player. A bullet hit on an active boat
 * starts the inflation, which reshapes the colliders, finishes the objective and raises an event.
 * After that the first MovingController to enter the trigger becomes the boat's parent, and a
 * BoatExitTriger later detaches it. The flags only move forward, so each stage happens once.
 */
#include "game/route/Boat.h"

#include <cmath>
#include <vector>

#include "game/route/MovingController.h"
#include "game/shooting/Bulet.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/colliders.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(Boat, IObjective)
PUFF_DEFINE(BoatExitTriger, puff::Behaviour)

void Boat::describe(puff::Schema<Boat>& s) {
    s.field("skined", &Boat::skined)
        .field("OnInflareFinished", &Boat::OnInflareFinished)
        .field("anim", &Boat::anim)
        .field("IsActiveToDamage", &Boat::IsActiveToDamage)
        .op("SetDamagiable", &Boat::SetDamagiable)
        .op("SetToInflare", &Boat::SetToInflare)
        .op("SetSkinedMeshInfo", &Boat::SetSkinedMeshInfo)
        .op("exitPLayer", &Boat::exitPLayer);
}

void Boat::IsOnThisArena() { IsActiveToDamage = true; }

// Hits before the arena is active are ignored entirely. Later hits still play the sound and stop
// the bullet, but only the first one inflates the boat.
void Boat::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    if (!IsActiveToDamage) return;
    puff::playSound("boat");
    bulet.DisableBulletFisics();
    if (!WasDamaged) SetToInflare();
}

void Boat::SetToInflare() {
    WasDamaged = true;
    startRoutine(GoInflare());
    if (anim) anim->setBool("umflate", true);
}

puff::Routine Boat::GoInflare() {
    // The deflated mesh collider goes; the box colliders take the inflated shape.
    if (auto* hull = object().get<puff::MeshCollider>()) hull->setEnabled(false);
    InSinflata();
    co_await puff::nextFrame();
}

void Boat::InSinflata() {
    // Set before the event is raised, so its listeners already find a boat that can be boarded.
    WasInflata = true;
    std::vector<puff::BoxCollider*> boxes;
    object().getAllInChildren(boxes, true);
    for (puff::BoxCollider* box : boxes) {
        // Trigger boxes keep their authored shape; only the solid ones are resized.
        if (box->isTrigger()) continue;
        box->setCenter({0, 0.3f, 0.025f});
        box->setSize({2.06f, 0.45f, 0.85f});
    }
    PUFF_TRACE("boatInflated");
    ObjectiveFinish();
    OnInflareFinished.raise();
}

// Blends two opposite shapes whose weights add up to 100 for amounts from 0 to 1: 0.25 gives 75
// and 25.
void Boat::SetSkinedMeshInfo(float amount) {
    if (!skined) return;
    skined->setBlendShapeWeight(0, std::fabs(amount - 1) * 100);
    skined->setBlendShapeWeight(1, amount * 100);
}

void Boat::onTriggerEnter(puff::Collider& other) {
    // A deflated boat cannot be boarded, and Used is never cleared, so leaving it does not allow a
    // second boarding.
    if (Used || !WasInflata) return;
    if (auto* controller = other.object().get<MovingController>()) SetInside(*controller);
}

void Boat::SetInside(MovingController& controller) {
    puff::playSound("boat");
    Used = true;
    transform().setParent(&controller.transform(), true);
    PUFF_TRACE("boatBoarded");
}

void Boat::exitPLayer() {
    transform().setParent(nullptr, true);
    PUFF_TRACE("boatLeft");
}

void BoatExitTriger::describe(puff::Schema<BoatExitTriger>&) {}

void BoatExitTriger::onTriggerEnter(puff::Collider& other) {
    if (Used) return;
    // Other colliders do not use up the trigger; only a Boat does.
    if (auto* boat = other.object().get<Boat>()) Set(*boat);
}

void BoatExitTriger::Set(Boat& controller) {
    controller.exitPLayer();
    Used = true;
}
