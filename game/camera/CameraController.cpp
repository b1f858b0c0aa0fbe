/*
 * Picks one turning mode per late frame from the state of the route follower and the player, then
 * moves the rig's rotation part of the way to that mode's target. The arena and road modes compute
 * a world rotation and pass it through turnWorld, which remembers it for frames that yield no
 * direction. The rest and dead modes turn the local rotation and leave that memory alone. Only the
 * rotation is written here; the position is just read.
 */
#include "game/camera/CameraController.h"

#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/route/route_path.h"

PUFF_DEFINE(CameraController, puff::Behaviour)

void CameraController::describe(puff::Schema<CameraController>& s) {
    s.field("moving", &CameraController::moving)
        .field("MoveSpeedPers", &CameraController::MoveSpeedPers)
        .field("MoveSpeedReturn", &CameraController::MoveSpeedReturn)
        .field("DefoultRotation", &CameraController::DefoultRotation)
        .field("DefoultRotationDead", &CameraController::DefoultRotationDead)
        .field("DefDirY", &CameraController::DefDirY)
        .field("UsePartialSetter", &CameraController::UsePartialSetter)
        .field("PartialSetterValue", &CameraController::PartialSetterValue)
        .field("AddingDistance", &CameraController::AddingDistance)
        .field("GoLookDistance", &CameraController::GoLookDistance);
}

namespace {
// An unset PlayerIsAlive hook counts as alive, so the rig also works in a scene where nobody has
// installed one.
bool playerAlive() { return !MovingController::PlayerIsAlive || MovingController::PlayerIsAlive(); }
}  // namespace

void CameraController::onLateFrame() {
    MovingController* m = moving ? moving.get() : MovingController::Instance.get();
    if (!m) return;
    const float dt = puff::Time::delta();
    const bool alive = playerAlive();

    // The order decides overlaps: a player who dies on an arena gets the dead orientation, because
    // the first case also asks for `alive`.
    if (m->IsOnArena && alive) lookAtArena(*m, dt);
    else if (!alive) turnLocal(DefoultRotationDead, MoveSpeedReturn, dt);
    else if (UsePartialSetter) rideWithBlend(*m, dt);
    else turnLocal(DefoultRotation, MoveSpeedReturn, dt);
}

void CameraController::lookAtArena(MovingController& m, float dt) {
    MovingArena* arena = m.ActualArena.get();
    // Nothing alive at this arena: hold the view until the ride goes on.
    if (!arena || arena->GetCurentAlived() < 1) return;
    // `n` points from the look point to the rig, so negating x and z faces the enemies. The height
    // difference is dropped in favour of DefDirY: with the rig at (0, 5, 0) and the look point at
    // (0, 0, 10), `look` is about (0, DefDirY, 0.89).
    const puff::Vec3 n = puff::safeNormalize(transform().position() - arena->GetLookPoint());
    const puff::Vec3 look{-n.x, DefDirY, -n.z};
    if (puff::safeNormalize(look) == puff::Vec3(0)) turnWorldToLast(MoveSpeedPers, dt);
    else turnWorld(puff::lookRotation(look, puff::kUp), MoveSpeedPers, dt);
}

void CameraController::rideWithBlend(MovingController& m, float dt) {
    const int i = m.CurentArena;
    // Past the last arena the rig keeps its orientation.
    if (i < 0 || i >= static_cast<int>(m.Objectives.size())) return;
    MovingArena* next = m.Objectives[static_cast<std::size_t>(i)].get();
    puff::PathFollower* follower = m.spline.get();
    puff::RoutePath* path = follower ? follower->path() : nullptr;
    if (!next || !path) return;

    const puff::Vec3 rig = transform().position();
    const puff::Vec3 a = next->transform().position();
    // The way the arena faces its objectives (none alive: no pull at all).
    const puff::Vec3 dA = next->GetCurentAlived() > 0 ? -puff::safeNormalize(a - next->GetLookPoint()) : puff::Vec3(0);

    float w = PartialSetterValue;
    float k = MoveSpeedReturn;
    const float d = glm::distance(rig, a);
    if (d < GoLookDistance) {
        // The weight grows from 0 at the radius to 1 at the arena: with a radius of 10 and a
        // distance of 4 it is 0.6, and rates of 2 (return) and 10 (pers) give 6.8. The division is
        // sound because a distance below the radius means the radius is above 0.
        w = std::abs(1 - d / GoLookDistance);
        k = MoveSpeedReturn + (MoveSpeedPers - MoveSpeedReturn) * w;
    }

    // A path without length has no "ahead": look from where the follower stands.
    const float length = path->length();
    // AddingDistance is turned into a share of the path: 20 on a path of length 200 adds 0.1.
    const double rel = follower->relPos() + (length > 0 ? AddingDistance / length : 0.0f);
    const puff::Vec3 dB = puff::safeNormalize(path->pointAt(rel) - rig);

    // The clamp keeps an authored weight outside 0..1 from overshooting either direction. With
    // `dA` zero the sum is only a shorter `dB`, which normalises back to the road direction unless
    // the weight is 1.
    puff::Vec3 f = dB + (dA - dB) * puff::clamp01(w);
    f.y = 0;
    f = puff::safeNormalize(f);
    if (f == puff::Vec3(0)) turnWorldToLast(k, dt);
    else turnWorld(puff::lookRotation(f, puff::kUp), k, dt);
}

void CameraController::turnWorld(const puff::Quat& target, float rate, float dt) {
    lastTarget_ = target;
    transform().setRotation(puff::nlerp(transform().rotation(), target, rate * dt));
}

void CameraController::turnWorldToLast(float rate, float dt) {
    // Does nothing until turnWorld has run once, since there is no target to return to.
    if (lastTarget_) turnWorld(*lastTarget_, rate, dt);
}

void CameraController::turnLocal(const puff::Vec3& eulerDeg, float rate, float dt) {
    transform().setLocalRotation(puff::nlerp(transform().localRotation(), puff::fromEulerDeg(eulerDeg), rate * dt));
}
