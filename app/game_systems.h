// The platform systems a game scene runs on, in headless runs and in the window alike:
// physics, animation, tweens, cameras, input and the UI event system. Made after the
// engine, destroyed before it.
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
};

}  // namespace puffapp
