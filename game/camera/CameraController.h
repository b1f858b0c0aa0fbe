// Turns the camera rig while the player rides and fights (its position follows whatever it
// is attached to). At an arena it swings towards the live objectives; while riding it rests
// at its default orientation, or with the road blend looks along the road ahead mixed with
// the way the next arena faces its objectives, more of the arena the nearer it is; while the
// player is dead it settles into its dead orientation. Runs at the late frame tick.
#pragma once
#include <optional>

#include "platform/core/object.h"

class MovingController;

class CameraController final : public puff::Behaviour {
    PUFF_TYPE(CameraController)
public:
    // Whose arenas and path the rig looks at (the scene's route follower when unset).
    puff::Ref<MovingController> moving;
    // Turning rate towards a target: each frame the rotation moves this × frame time of the way.
    float MoveSpeedPers = 10;
    // Turning rate towards the rest orientations and along the road.
    float MoveSpeedReturn = 10;
    // Rest orientation (local Euler degrees) while riding without the road blend.
    puff::Vec3 DefoultRotation{0};
    // Orientation (local Euler degrees) while the player is dead.
    puff::Vec3 DefoultRotationDead{0};
    // Vertical component of the look direction at an arena (the downward tilt).
    float DefDirY = 0;
    // While riding, look along the road and blend in the next arena.
    bool UsePartialSetter = false;
    // Weight of the next arena's direction while farther than GoLookDistance from it.
    float PartialSetterValue = 0.5f;
    // How far ahead along the path (in path distance) the rig looks while riding.
    float AddingDistance = 20;
    // Radius around the next arena inside which its weight and the turning rate ramp up.
    float GoLookDistance = 10;

    static void describe(puff::Schema<CameraController>& s);

protected:
    void onLateFrame() override;

private:
    // The world rotation turns towards `target`; the target is kept for frames whose look
    // direction comes out zero (standing exactly on an arena with nothing left alive).
    void turnWorld(const puff::Quat& target, float rate, float dt);
    void turnWorldToLast(float rate, float dt);
    void turnLocal(const puff::Vec3& eulerDeg, float rate, float dt);
    void lookAtArena(MovingController& m, float dt);
    void rideWithBlend(MovingController& m, float dt);

    std::optional<puff::Quat> lastTarget_;
};
