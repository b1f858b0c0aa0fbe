/*
 * Hands the type descriptors of the shooting classes to the type registry in one loop. A further
 * class that data files must create needs its header here and its staticType in the list.
 */
#include "game/shooting/register_types.h"

#include "game/shooting/Bulet.h"
#include "game/shooting/BulletDamageEvent.h"
#include "game/shooting/DamageCollision.h"
#include "game/shooting/DuicaDamage.h"
#include "game/shooting/MultiplerBullet.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/SyringeLook.h"
#include "platform/core/schema.h"

void registerShootingGameTypes() {
    for (const puff::TypeInfo* t :
         {&Bulet::staticType(), &BulletDamageEvent::staticType(), &DamageCollision::staticType(),
          &DuicaDamage::staticType(), &MultiplerBullet::staticType(), &ShootController::staticType(),
          &SyringeLook::staticType()})
        puff::TypeRegistry::add(*t);
}
