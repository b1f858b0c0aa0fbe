/*
 * Runs a one-way sequence from idle to swelling to burst. Damage and Animate only set IsHided,
 * which here means swelling; onFrame then grows the value and calls GoExplode at the limit.
 * Exploded ends the sequence for good.
 */
#include "game/props/PiggyCoinBonus.h"

#include "game/props/PropSupport.h"
#include "game/rewards/InGameMoneyHelper.h"
#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(PiggyCoinBonus, IObjective)

void PiggyCoinBonus::describe(puff::Schema<PiggyCoinBonus>& s) {
    s.field("SpeedInflare", &PiggyCoinBonus::SpeedInflare)
        .field("CurentInflareValue", &PiggyCoinBonus::CurentInflareValue)
        .field("Exploded", &PiggyCoinBonus::Exploded)
        .field("Mesh", &PiggyCoinBonus::Mesh)
        .field("Particles", &PiggyCoinBonus::Particles)
        .field("Text", &PiggyCoinBonus::Text)
        .field("GetedMoney", &PiggyCoinBonus::GetedMoney)
        .op("Animate", &PiggyCoinBonus::Animate)
        .op("GoExplode", &PiggyCoinBonus::GoExplode);
}

void PiggyCoinBonus::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    puff::playSound("prop");
    PUFF_TRACE("propHit", {"kind", "piggy"});
    props::StickBullet(bulet, object());
    // Later syringes stick as well but do not speed up the swelling.
    IsHided = true;
}

void PiggyCoinBonus::Animate() { IsHided = true; }

void PiggyCoinBonus::onFrame() {
    if (Exploded || !IsHided) return;
    // From 0 at the default speed of 2 the burst comes after 50 seconds; a higher authored
    // starting value shortens that.
    CurentInflareValue += SpeedInflare * puff::Time::delta();
    if (Mesh) Mesh->setBlendShapeWeight(2, CurentInflareValue);
    if (CurentInflareValue >= 100) GoExplode();
}

void PiggyCoinBonus::GoExplode() {
    // Once: the coins are paid a single time, whoever asks again.
    if (Exploded) return;
    IsHided = false;
    // Set before the objective is finished and the coins are paid, so a call back into GoExplode
    // from there returns at once.
    Exploded = true;
    PUFF_TRACE("propBurst", {"kind", "piggy"});
    ObjectiveFinish();
    if (Particles) Particles->setActive(true);
    if (Text) Text->setActive(true);
    // Only the mesh's object is hidden; nothing here destroys the piggy's own object.
    if (Mesh) Mesh->object().setActive(false);
    InGameMoneyHelper::KillPigg(GetedMoney);
    if (Text) destroyObject(*Text, 8);
}
