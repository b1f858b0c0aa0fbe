// The arming both blasting power-ups share: on the projectile's launch the long timer, on its
// hit the short one; whichever comes due first sets the charge off (the other finds it gone
// off already).
#pragma once
#include "game/shooting/Bulet.h"
#include "platform/core/object.h"

template <class PowerUp>
void ArmDetonation(PowerUp& power) {
    power.curentBullet = power.template get<Bulet>();
    Bulet* bullet = power.curentBullet.get();
    if (!bullet) return;
    bullet->OnFlay.add([self = puff::Ref<PowerUp>(&power)] {
        if (self) self->EnableFlayTimer(self->BabumTimeNotEntered);
    });
    bullet->OnInject.add([self = puff::Ref<PowerUp>(&power)] {
        if (self) self->EnableFlayTimer(self->BabumTimeEntered);
    });
}
