// How the shooting code reaches collaborators that live in other subsystems: the camera rig's
// slow motion (a flying syringe's, an arena's last kill) and main camera, the skin setter, the haptic pulse, and the
// enemy and boat types. Each owner fills its slot (when it is created, or when its library registers its types); an
// empty slot means the collaborator is absent and the step is skipped.
#pragma once
#include <functional>

#include "platform/core/object.h"

class Bulet;
class Enemy;
class IDamagiable;
class ShootController;

namespace puff {
class Camera;
}

struct ShootingHooks {
    // SlowMouSetter.Instance.SetSlowMou / UnsetSlowMou.
    static inline std::function<void()> SetSlowMou;
    static inline std::function<void()> UnsetSlowMou;
    // SlowMouSetter.Instance.SetLastEnemySlowMou: the short slow motion of an arena's last kill.
    static inline std::function<void()> LastEnemySlowMou;
    // CameraInstace.Instance.main; when empty the shooter takes the scene's main camera.
    static inline std::function<puff::Camera*()> MainCamera;
    // SyringeSkinSetter.Instance.Set: puts the selected skin's syringe in the shooter's hand.
    // False when there is no skin setter; the shooter then prepares its own syringe.
    static inline std::function<bool(ShootController&)> ArmShooter;
    // The light haptic pulse (it does nothing itself while vibration is off).
    static inline std::function<void()> LightImpact;
    // The enemy owning a hit box: on the object or one of its ancestors.
    static inline std::function<Enemy*(puff::SceneObject&)> FindEnemy;
    // The boat on a touched object (that object itself, not its ancestors).
    static inline std::function<IDamagiable*(puff::SceneObject&)> FindBoat;
    // The power-up a thrown projectile carries ("rocket", "tnt", "soska"), null for a syringe.
    static inline std::function<const char*(Bulet&)> PowerUpKind;
};
