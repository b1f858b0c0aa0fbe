// The platform systems a game scene runs on, in headless runs and in the window alike:
// physics, animation, tweens, cameras, input, the UI event system and the SDK's windows in
// the scene. Made after the engine and the installed SDK, destroyed before them.
#pragma once
#include <memory>

namespace puff {
class Engine;
class PhysicsWorld;
class AnimationSystem;
class Tweens;
class CameraSystem;
class Input;
class UiSystem;
class SdkWindows;
}  // namespace puff

namespace puffapp {

class GameSystems {
public:
    GameSystems(puff::Engine& engine, int screenWidth = 720, int screenHeight = 1280);
    ~GameSystems();
    GameSystems(const GameSystems&) = delete;
    GameSystems& operator=(const GameSystems&) = delete;

private:
    std::unique_ptr<puff::Input> input_;
    std::unique_ptr<puff::UiSystem> ui_;
    std::unique_ptr<puff::PhysicsWorld> physics_;
    std::unique_ptr<puff::AnimationSystem> anim_;
    std::unique_ptr<puff::Tweens> tweens_;
    std::unique_ptr<puff::CameraSystem> cameras_;
    std::unique_ptr<puff::SdkWindows> sdkWindows_;
};

}  // namespace puffapp
