/*
 * Runs the life of one body part, from the first syringe hit to its bursting. A hit sticks the
 * syringe to the part and starts a delayed routine that lowers CurentHp. The physics tick lets
 * CurentViusalHp follow it, shows the difference as swelling, and bursts the part once the
 * followed value is used up. Bursting severs the limb from the ragdoll, spreads to connected parts
 * and tells the enemy. IsAlive guards these paths, so a part bursts once.
 */
#include "game/enemies/CharacterPartController.h"

#include <cmath>

#include "game/enemies/DamagiablePart.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyPartControllerBase.h"
#include "game/enemies/EnemyPartVisualBase.h"
#include "game/enemies/FeedbackText.h"
#include "game/enemies/KillFeedback.h"
#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/hit_broadcaster.h"
#include "platform/ragdoll/puppet.h"

PUFF_DEFINE(CharacterPartController, puff::Behaviour)

void CharacterPartController::describe(puff::Schema<CharacterPartController>& s) {
    s.field("Parts", &CharacterPartController::Parts)
        .field("PartType", &CharacterPartController::PartType)
        .field("MaxHp", &CharacterPartController::MaxHp)
        .field("CurentHp", &CharacterPartController::CurentHp)
        .field("CurentViusalHp", &CharacterPartController::CurentViusalHp)
        .field("SpeedInflare", &CharacterPartController::SpeedInflare)
        .field("IsAlive", &CharacterPartController::IsAlive)
        .field("enemy", &CharacterPartController::enemy)
        .field("VisualEfect", &CharacterPartController::VisualEfect)
        .field("ConnectedPartController", &CharacterPartController::ConnectedPartController)
        .field("WillDied", &CharacterPartController::WillDied)
        .field("OnDamaged", &CharacterPartController::OnDamaged)
        .op("SetInflareSpeed", &CharacterPartController::SetInflareSpeed)
        .op("DeadPart", &CharacterPartController::DeadPart)
        .op("DeadPartNoVisualEfects", &CharacterPartController::DeadPartNoVisualEfects)
        .op("Damage", &CharacterPartController::Damage);
}

namespace {
// The kind of enemy a part belongs to, for the play trace: the name of its root object, which
// is the name of the template it was made from.
std::string_view enemyKind(CharacterPartController& part) {
    // The returned view refers to the object's own name, so use it at once and do not store it.
    if (auto* body = part.enemy.get()) return body->object().name;
    if (auto* e = part.object().getInParent<Enemy>()) return e->object().name;
    return {};
}
}  // namespace

// Sets both hit point values equal, so the part starts without swelling, and links the hit boxes
// back to this controller. IsAlive is not touched: calling this again does not revive a burst
// part.
void CharacterPartController::Init() {
    CurentHp = CurentViusalHp = MaxHp;
    for (auto& p : Parts)
        if (p) p->chars = this;
}

void CharacterPartController::WasDamaged(Bulet& bullet, DamagiablePart& part) {
    // A burst part ignores the hit entirely: no sound, no event, and the syringe is not attached.
    if (!IsAlive) return;
    PUFF_TRACE("hit", {"enemy", enemyKind(*this)}, {"part", BodyPartName(PartType)});
    puff::playSound("hit");
    OnDamaged.raise();
    SetBulletInside(bullet, part);
    // The damage is taken from the syringe now: it may be gone when the hit lands.
    startRoutine(DelayDayDamage(bullet.Damage));
    // The type alone is not enough for a headshot; this controller must also be the one its enemy
    // holds as Head.
    if (PartType == BodyPartType::Head && enemy && enemy->Head.get() == this) {
        puff::playSound("headshot");
        if (FeedbackText::Instance) FeedbackText::Instance->PlayHead();
    }
}

void CharacterPartController::SetBulletInside(Bulet& bullet, DamagiablePart& part) {
    // As a child of the hit box, the syringe moves along with the part it struck.
    bullet.transform().setParent(&part.transform(), true);
    bullet.DisableBulletFisics();
}

puff::Routine CharacterPartController::DelayDayDamage(float damage) {
    co_await puff::seconds(1);
    // Several hits may be waiting at once, each in its own routine, and their damage adds up. On a
    // part that has burst meanwhile the subtraction has no effect, as the physics tick no longer
    // reads the value.
    CurentHp -= damage;
    // The part starts to swell as the hit lands (a burst part swells no more).
    if (IsAlive) puff::playSound("swell");
}

void CharacterPartController::onPhysicsTick() {
    if (!IsAlive) return;
    // Each tick closes a fixed share of the gap. With MaxHp 100, CurentHp down to -50,
    // SpeedInflare 2 and a tick of 0.02 s the share is 0.04, so the shown value goes from 100 to
    // 94 and the swelling to 0.06.
    CurentViusalHp = puff::lerp(CurentViusalHp, CurentHp, SpeedInflare * puff::Time::fixedDelta());
    if (auto* v = VisualEfect.get()) {
        float amount = std::fabs(CurentViusalHp / MaxHp - 1);
        if (!std::isfinite(amount)) amount = 1;  // a part authored with no hit points
        v->WasDamaged(amount);
    }
    // The shown value decides, not CurentHp, so the part swells visibly before it bursts.
    if (CurentViusalHp <= 0) DeadPart();
}

void CharacterPartController::DeadPart() { burst(true); }

void CharacterPartController::DeadPartNoVisualEfects() { burst(false); }

void CharacterPartController::burst(bool withEffects) {
    if (!IsAlive) return;
    // Cleared before anything else happens. Connected parts may list each other, and this is what
    // stops their bursts from calling back and forth without end.
    IsAlive = false;
    PUFF_TRACE("partBurst", {"enemy", enemyKind(*this)}, {"part", BodyPartName(PartType)});
    puff::playSound("burst");
    if (withEffects) PrepareForDead();
    for (auto& ref : Parts) {
        DamagiablePart* box = ref.get();
        if (!box) continue;
        box->DisableFisicPart();
        puff::RigidBody* bone = box->referencesRigs.get();
        puff::HitBroadcaster* broadcaster = bone ? bone->object().get<puff::HitBroadcaster>() : nullptr;
        if (!broadcaster) continue;
        broadcaster->hit(100, puff::Vec3(0, 0, 1), box->transform().position());
        if (!withEffects) puff::log::error("removed");
        // A limb below one severed earlier has already left the rig with it: its muscle is
        // not looked up again, so no other limb is cut by mistake.
        puff::Puppet* rig = broadcaster->puppet();
        const int index = broadcaster->muscleIndex();
        if (!rig || index < 0 || index >= static_cast<int>(rig->muscles().size())) continue;
        // The reference points into the rig's own list, so it is fetched anew for each box and not
        // kept across a removal.
        const puff::Muscle& muscle = rig->muscles()[index];
        if (!muscle.inPuppet() || !muscle.joint) continue;
        rig->removeMuscleRecursive(muscle.joint.get(), true, true, puff::RemoveMode::Sever);
    }
    // Connected parts burst with effects even when this one burst without them.
    for (auto& other : ConnectedPartController)
        if (other) other->DeadPart();
    if (withEffects) {
        killfeedback::BurstPop(*this);
        if (auto* v = VisualEfect.get()) v->Dead();
    }
    // Comes after the connected parts have burst, so the enemy finds them all with IsAlive already
    // false. WillDied follows last, when the whole chain is done.
    if (auto* body = enemy.get()) body->RefreshPart();
    WillDied.raise();
}

// The amount is ignored: any call on a living part kills the whole enemy instead of lowering this
// part's hit points.
void CharacterPartController::Damage(float) {
    if (!IsAlive) return;
    if (auto* body = enemy.get()) {
        body->DeadCharacter();
        return;
    }
    // A part with no enemy of its own borrows the first one found among its connected parts; if
    // none has one, nothing happens.
    for (auto& other : ConnectedPartController)
        if (other && other->enemy) {
            other->enemy->DeadCharacter();
            return;
        }
}
