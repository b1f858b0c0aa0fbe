/*
 * Calls the registration function of each platform system and then of each game layer. A static
 * flag lets the work happen once per process, so every entry point can call registerAllTypes
 * without asking whether another already did. It has to run before data files that name these
 * types are loaded.
 */
#include "app/registry.h"

#include "game/camera/register_types.h"
#include "game/enemies/register_types.h"
#include "game/look/register_types.h"
#include "game/player/register_types.h"
#include "game/powerups/register_types.h"
#include "game/props/register_types.h"
#include "game/rewards/register_types.h"
#include "game/route/register_types.h"
#include "game/run/register_types.h"
#include "game/services/register_types.h"
#include "game/shooting/register_types.h"
#include "game/shop/register_types.h"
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
    // Set before the calls, so a nested call returns at once. The flag is a plain bool without a
    // lock: make the first call from one thread.
    done = true;
    // Platform components.
    puff::registerPhysicsTypes();
    puff::registerRagdollTypes();
    puff::registerAnimTypes();
    puff::registerRouteTypes();
    puff::registerCameraTypes();
    puff::registerUiTypes();
    puff::registerRenderTypes();
    // The game's behaviours, layer by layer from the bottom up.
    registerServicesGameTypes();
    registerRunGameTypes();
    registerShootingGameTypes();
    registerShopGameTypes();
    registerRouteGameTypes();
    registerCameraGameTypes();
    registerPlayerGameTypes();
    registerEnemyGameTypes();
    registerPropsGameTypes();
    registerPowerupsGameTypes();
    registerRewardsGameTypes();
    registerUiGameTypes();
    registerLookGameTypes();
}

}  // namespace puffapp
