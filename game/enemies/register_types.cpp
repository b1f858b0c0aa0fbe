/*
 * Adds the enemy classes to the type registry and installs the hook through which shooting code
 * gets from a scene object to its Enemy.
 */
#include "game/enemies/register_types.h"

#include "game/enemies/CharacterDatas.h"
#include "game/enemies/CharacterPartController.h"
#include "game/enemies/CharacterPartControllerTNT.h"
#include "game/enemies/DamagiablePart.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAnimationController.h"
#include "game/enemies/EnemyDeadShapeCreator.h"
#include "game/enemies/EnemyHeadLock.h"
#include "game/enemies/EnemyMovingAnimationController.h"
#include "game/enemies/EnemyPartController.h"
#include "game/enemies/EnemyPartControllerTnt.h"
#include "game/enemies/EnemyPartVisualInflare.h"
#include "game/enemies/EnemyVisualMultipleInflare.h"
#include "game/enemies/EnemyVisualPartMiganie.h"
#include "game/enemies/EnimyDeadparts.h"
#include "game/enemies/FeedbackText.h"
#include "game/shooting/ShootingHooks.h"
#include "platform/core/schema.h"

void registerEnemyGameTypes() {
    // A new enemy type has to be listed here as well as included above, otherwise this call leaves
    // it out of the registry. EnemyPartControllerBase and EnemyPartVisualBase stand ahead of the
    // classes derived from them.
    for (const puff::TypeInfo* t :
         {&DamagiablePart::staticType(), &CharacterPartController::staticType(),
          &CharacterPartControllerTNT::staticType(), &EnemyPartControllerBase::staticType(),
          &EnemyPartController::staticType(), &EnemyPartControllerTnt::staticType(), &EnimyDeadparts::staticType(),
          &EnemyDeadShapeCreator::staticType(), &EnemyHeadLock::staticType(), &EnemyPartVisualBase::staticType(),
          &EnemyPartVisualInflare::staticType(), &EnemyVisualMultipleInflare::staticType(),
          &EnemyVisualPartMiganie::staticType(), &FeedbackText::staticType(), &Enemy::staticType(),
          &EnemyAnimationController::staticType(), &EnemyMovingAnimationController::staticType(),
          &CharacterDatas::staticType()})
        puff::TypeRegistry::add(*t);
    // Looks for the Enemy through the object's parents, since a hit box belongs to a part and the
    // Enemy sits higher up. The lambda captures nothing, so it depends on no object's lifetime,
    // and running the function again just installs an equal hook.
    ShootingHooks::FindEnemy = [](puff::SceneObject& o) { return o.getInParent<Enemy>(); };
}
