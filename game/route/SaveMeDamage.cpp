/*
 * Makes a character's colliders report syringe hits and turns the first report into a lost run.
 * PrepareOll, started by onStart or Prepare, gives the colliders a BulletDamageEvent relay whose
 * event calls Dead. Dead is guarded by IsAlive, so several relays may report without losing twice.
 */
#include "game/route/SaveMeDamage.h"

#include <vector>

#include "game/run/GameManager.h"
#include "game/shooting/BulletDamageEvent.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"

PUFF_DEFINE(SaveMeDamage, puff::Behaviour)

void SaveMeDamage::describe(puff::Schema<SaveMeDamage>& s) {
    s.field("anim", &SaveMeDamage::anim)
        .field("OnDead", &SaveMeDamage::OnDead)
        .op("Prepare", &SaveMeDamage::Prepare)
        .op("Dead", &SaveMeDamage::Dead);
}

void SaveMeDamage::onStart() { startRoutine(PrepareOll()); }

void SaveMeDamage::Prepare() { startRoutine(PrepareOll()); }

puff::Routine SaveMeDamage::PrepareOll() {
    co_await puff::endOfFrame();
    std::vector<puff::Collider*> found;
    object().getAllInChildren(found, false);
    // The routine waits between colliders and objects can be destroyed meanwhile, so the raw
    // pointers are turned into references that are checked again before use.
    std::vector<puff::Ref<puff::Collider>> colliders(found.begin(), found.end());
    for (auto& c : colliders) {
        if (!c) continue;
        puff::Ref<puff::SceneObject> target(&c->object());
        target->add<BulletDamageEvent>();
        target->layer = kHittableLayer;
        // One collider is handled per frame: with five colliders the last relay is connected about
        // six frames after the start.
        co_await puff::endOfFrame();
        if (!target) continue;
        if (auto* relay = target->get<BulletDamageEvent>()) {
            relay->SetParent = true;
            relay->Ondamaged.add([self = puff::Ref<SaveMeDamage>(this)] {
                if (self) self->Dead();
            });
        }
    }
}

void SaveMeDamage::Dead() {
    if (!IsAlive) return;
    // Cleared first: a listener below that hits the character again must not lose twice.
    IsAlive = false;
    PUFF_TRACE("hostageHit", {"hostage", object().name});
    if (GameManager::Instance) GameManager::Instance->Lose();
    std::vector<puff::Collider*> colliders;
    object().getAllInChildren(colliders, true);
    // Moves the colliders off the hittable layer before OnDead, so listeners already see the
    // character as no longer hittable.
    for (auto* c : colliders) c->object().layer = kDefaultLayer;
    OnDead.raise();
    if (anim) anim->setEnabled(false);
}
