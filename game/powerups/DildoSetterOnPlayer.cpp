/*
 * Swaps the projectile template in the shooter's hand by counting shots. It listens to the
 * shooter's signal, and each raise advances the counter and picks the template for the next throw.
 */
#include "game/powerups/DildoSetterOnPlayer.h"

#include "game/shooting/ShootController.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(DildoSetterOnPlayer, puff::Behaviour)

void DildoSetterOnPlayer::describe(puff::Schema<DildoSetterOnPlayer>& s) {
    s.field("Dildo", &DildoSetterOnPlayer::Dildo)
        .field("Syringe", &DildoSetterOnPlayer::Syringe)
        .field("player", &DildoSetterOnPlayer::player)
        .field("SetAsNumber", &DildoSetterOnPlayer::SetAsNumber)
        .field("curentShootNumber", &DildoSetterOnPlayer::curentShootNumber)
        .field("IsWorking", &DildoSetterOnPlayer::IsWorking)
        .op("TestSet", &DildoSetterOnPlayer::TestSet);
}

void DildoSetterOnPlayer::onCreate() {
    if (!player) player = get<ShootController>();
    if (ShootController* shooter = player.get())
        shooter->WasShoted.add([self = puff::Ref<DildoSetterOnPlayer>(this)] {
            if (self) self->TestSet();
        });
}

void DildoSetterOnPlayer::TestSet() {
    if (!IsWorking) return;
    ShootController* shooter = player.get();
    if (!shooter) return;
    // With a period of 3, the third call readies the special projectile and the fourth puts the
    // ordinary one back.
    const int n = ++curentShootNumber;
    // The special projectile is never remembered as the ordinary one, or the hand could not get
    // its former template back.
    if (shooter->Bullet && shooter->Bullet != Dildo) armed_ = shooter->Bullet;
    // A period of zero (or less) never picks the special projectile.
    const bool special = SetAsNumber > 0 && n % SetAsNumber == 0 && Dildo;
    // The own ordinary template comes before the remembered one; with neither, the hand stays as
    // it is.
    if (special) shooter->Bullet = Dildo;
    else if (Syringe) shooter->Bullet = Syringe;
    else if (armed_) shooter->Bullet = armed_;
}
