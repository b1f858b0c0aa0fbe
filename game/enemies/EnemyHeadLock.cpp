/*
 * Resolves up to three faces at start, then swaps them on events from the enemy's parts and body.
 * Set has to run first, because it fills the material references that the later calls use and
 * registers the listeners. In OnHited and OnDeaded two flags keep the change one-way: default to
 * hurt to dead, or straight to dead.
 */
#include "game/enemies/EnemyHeadLock.h"

#include "game/enemies/CharacterPartController.h"
#include "game/enemies/EnemyPartController.h"
#include "platform/core/value_type.h"
#include "platform/render/renderer.h"

PUFF_DEFINE(EnemyHeadLock, puff::Behaviour)

void EnemyHeadLock::describe(puff::Schema<EnemyHeadLock>& s) {
    s.field("renderer", &EnemyHeadLock::renderer)
        .field("DefoultMaterial", &EnemyHeadLock::DefoultMaterial)
        .field("DamagedMaterial", &EnemyHeadLock::DamagedMaterial)
        .field("DeadMaterial", &EnemyHeadLock::DeadMaterial)
        .field("part", &EnemyHeadLock::part)
        .field("AnotherParts", &EnemyHeadLock::AnotherParts)
        .field("IsDeadMat", &EnemyHeadLock::IsDeadMat)
        .field("IsDamagedMat", &EnemyHeadLock::IsDamagedMat)
        .op("OnHited", &EnemyHeadLock::OnHited)
        .op("OnDeaded", &EnemyHeadLock::OnDeaded)
        .op("SetDefoult", &EnemyHeadLock::SetDefoult);
}

namespace {
// A face left unauthored (no material, texture or colour) is no face to switch to.
bool authored(const puff::MaterialDesc& d) {
    // One filled-in item is enough; a description that holds nothing but a colour differing from
    // the default one counts as authored.
    return !d.material.empty() || !d.texture.empty() || !(d.color == puff::Color{});
}
}  // namespace

void EnemyHeadLock::Set() {
    const std::string owner = object().name;
    auto resolve = [&](const puff::MaterialDesc& d) {
        return authored(d) ? puff::MaterialLibrary::resolve(d, owner) : nullptr;
    };
    defoult_ = resolve(DefoultMaterial);
    damaged_ = resolve(DamagedMaterial);
    dead_ = resolve(DeadMaterial);
    // Without an authored default face, the face the renderer starts with is the default.
    if (!defoult_)
        if (auto* r = renderer.get(); r && r->sharedMaterials().size() >= 2) defoult_ = r->sharedMaterials()[1];

    std::vector<CharacterPartController*> found;
    object().getAllInChildren(found, true);
    // Added to the parts already in the list, not in place of them. A part listed twice gets two
    // listeners, and the second OnHited call returns at once on its flag.
    for (auto* p : found) AnotherParts.emplace_back(p);

    // The listeners hold a reference and test it, so an event raised after this behaviour is gone
    // does nothing.
    puff::Ref<EnemyHeadLock> self(this);
    auto hited = [self] {
        if (self) self->OnHited();
    };
    auto deaded = [self] {
        if (self) self->OnDeaded();
    };
    CharacterPartController* head = part ? part->Head.get() : nullptr;
    CharacterPartController* body = part ? part->Body.get() : nullptr;
    // Head and body are left out here because a hit on them leads straight to the dead face. With
    // part unset both pointers are null, so every part in the list counts as a limb.
    for (auto& p : AnotherParts)
        if (p && p.get() != head && p.get() != body) p->OnDamaged.add(hited);
    if (head) head->OnDamaged.add(deaded);
    if (body) body->OnDamaged.add(deaded);
    if (part) part->WasKilled.add(deaded);
    SetMaterial(defoult_);
}

void EnemyHeadLock::SetMaterial(const puff::MaterialRef& mat) {
    auto* r = renderer.get();
    if (!r || !mat) return;
    // A copy of the slot list is changed and put back whole, so the other slots keep their
    // materials.
    auto slots = r->sharedMaterials();
    if (slots.size() < 2) return;
    slots[1] = mat;
    r->setSharedMaterials(std::move(slots));
}

void EnemyHeadLock::OnHited() {
    if (IsDeadMat || IsDamagedMat) return;
    SetMaterial(damaged_);
    IsDamagedMat = true;
}

void EnemyHeadLock::OnDeaded() {
    // Only the dead flag is tested, so a face that is already hurt can still turn dead.
    if (IsDeadMat) return;
    SetMaterial(dead_);
    IsDeadMat = true;
}

void EnemyHeadLock::SetDefoult() { SetMaterial(defoult_); }
