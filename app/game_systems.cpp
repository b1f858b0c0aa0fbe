#include "app/game_systems.h"

#include "platform/ads/ads.h"
#include "platform/ads/sdk_windows.h"
#include "platform/anim/animation_system.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"

namespace puffapp {

GameSystems::GameSystems(puff::Engine& engine, int w, int h) {
    input_ = std::make_unique<puff::Input>(engine, w, h);
    ui_ = std::make_unique<puff::UiSystem>(engine);
    physics_ = std::make_unique<puff::PhysicsWorld>(&engine);
    anim_ = std::make_unique<puff::AnimationSystem>(engine);
    tweens_ = std::make_unique<puff::Tweens>(engine);
    cameras_ = std::make_unique<puff::CameraSystem>(engine);
    puff::Camera::setScreenSize({static_cast<float>(w), static_cast<float>(h)});
    // The SDK's screens that a real SDK places in the scene (the rate-us window).
    if (puff::AdsOverlay* overlay = puff::Ads::instance().overlay())
        sdkWindows_ = std::make_unique<puff::SdkWindows>(engine, *overlay);
}

GameSystems::~GameSystems() {
    // Reverse order of making: the UI reads input; cameras and tweens read objects last.
    sdkWindows_.reset();
    cameras_.reset();
    tweens_.reset();
    anim_.reset();
    physics_.reset();
    ui_.reset();
    input_.reset();
}

}  // namespace puffapp
