/*
 * Hands the static type descriptors of the power-up behaviours to the engine's type registry, then
 * installs the hook through which the shooting code asks what kind of power-up a bullet is.
 */
#include "game/powerups/register_types.h"

#include "game/powerups/BlastRadiusFlash.h"
#include "game/powerups/DildoRotationSetter.h"
#include "game/powerups/DildoSetterOnPlayer.h"
#include "game/powerups/IkTests.h"
#include "game/powerups/PowerUpKind.h"
#include "game/powerups/PowerUpUIBase.h"
#include "game/powerups/PowerUpUIItem.h"
#include "game/powerups/PowerUpUIStarted.h"
#include "game/powerups/RocketExplousionObject.h"
#include "game/powerups/RocketPowerUp.h"
#include "game/powerups/SoskaPowerUp.h"
#include "game/powerups/TntPowerUp.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/ShootingHooks.h"
#include "platform/core/schema.h"

void registerPowerupsGameTypes() {
    for (const puff::TypeInfo* t :
         {&PowerUpUIStarted::staticType(), &PowerUpUIBase::staticType(), &PowerUpUIItem::staticType(),
          &TntPowerUp::staticType(), &RocketPowerUp::staticType(), &RocketExplousionObject::staticType(),
          &SoskaPowerUp::staticType(), &IkTests::staticType(), &DildoSetterOnPlayer::staticType(),
          &DildoRotationSetter::staticType(), &BlastRadiusFlash::staticType()})
        puff::TypeRegistry::add(*t);
    // The kind is worked out from the object that carries the bullet each time the hook is called,
    // so nothing is stored per throw. The lambda captures nothing and has no lifetime to manage.
    ShootingHooks::PowerUpKind = [](Bulet& bullet) { return PowerUpKindOf(bullet.object()); };
}
