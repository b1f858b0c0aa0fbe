#include "app/registry.h"

#include "game/enemies/register_types.h"
#include "game/rewards/register_types.h"
#include "game/route/register_types.h"
#include "game/run/BossLevelData.h"
#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/run/LevelText.h"
#include "game/run/RestartButton.h"
#include "game/run/UIManager.h"
#include "game/run/register_camera_types.h"
#include "game/run/register_player_types.h"
#include "game/services/AdsController.h"
#include "game/services/ClickInvoke.h"
#include "game/services/ImpresionSents.h"
#include "game/shooting/register_types.h"
#include "game/ui/register_types.h"
#include "platform/anim/animation_system.h"
#include "platform/camera/camera_system.h"
#include "platform/core/schema.h"
#include "platform/physics/physics_world.h"
#include "platform/ragdoll/puppet.h"
#include "platform/render/render_register.h"
#include "platform/route/route_types.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_register.h"

namespace puffapp {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Platform components.
    puff::registerPhysicsTypes();
    puff::registerRagdollTypes();
    puff::registerAnimTypes();
    puff::registerRouteTypes();
    puff::registerCameraTypes();
    puff::registerUiTypes();
    puff::registerRenderTypes();
    // The game's behaviours.
    for (const puff::TypeInfo* t : {&GameManager::staticType(), &UIManager::staticType(), &LevelManager::staticType(),
                                    &ClickInvoke::staticType(), &AdsController::staticType(),
                                    &LevelText::staticType(), &NewLevelText::staticType(), &BossLevelData::staticType(),
                                    &BossUISetting::staticType(), &RestartButton::staticType(),
                                    &RestartInvokeSc::staticType(), &ImpresionSents::staticType(),
                                    &AdNotReadyClicked::staticType()})
        puff::TypeRegistry::add(*t);
    registerCameraGameTypes();
    registerPlayerGameTypes();
    registerRouteGameTypes();
    registerShootingGameTypes();
    registerEnemyGameTypes();
    registerRewardsGameTypes();
    registerUiGameTypes();
}

}  // namespace puffapp
