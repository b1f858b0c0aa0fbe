/*
 * Turns a hit on either of two road signs into a finished objective and a change of road. A sign's
 * OnDamaged event stores the side in GoLeft and runs ObjectiveFinish, which first reports to the
 * arena and then moves the player's MovingController onto the chosen road. Nothing blocks a second
 * hit, so a later one takes the same path again.
 */
#include "game/route/ChangeRoad.h"

#include "game/route/MovingController.h"
#include "game/route/RoadInformation.h"
#include "game/route/RoadSign.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/route/path_follower.h"

PUFF_DEFINE(ChangeRoad, IObjective)

void ChangeRoad::describe(puff::Schema<ChangeRoad>& s) {
    s.field("Left", &ChangeRoad::Left)
        .field("Right", &ChangeRoad::Right)
        .field("LeftSign", &ChangeRoad::LeftSign)
        .field("RightSign", &ChangeRoad::RightSign)
        .field("GoLeft", &ChangeRoad::GoLeft)
        .field("LookPoint", &ChangeRoad::LookPoint)
        .op("DamagedLeft", &ChangeRoad::DamagedLeft)
        .op("DamagedRight", &ChangeRoad::DamagedRight);
}

void ChangeRoad::onStart() {
    puff::Ref<ChangeRoad> self(this);
    if (LeftSign)
        LeftSign->OnDamaged.add([self] {
            if (self) self->DamagedLeft();
        });
    if (RightSign)
        RightSign->OnDamaged.add([self] {
            if (self) self->DamagedRight();
        });
}

// The side has to be stored before finishing, because ObjectiveFinish reads GoLeft to pick the
// road.
void ChangeRoad::DamagedLeft() {
    GoLeft = true;
    ObjectiveFinish();
}

void ChangeRoad::DamagedRight() {
    GoLeft = false;
    ObjectiveFinish();
}

void ChangeRoad::ObjectiveFinish() {
    // The objective is reported done even when the chosen road or the player is missing; only the
    // switch is dropped then.
    IObjective::ObjectiveFinish();
    RoadInformation* road = GoLeft ? Left.get() : Right.get();
    PUFF_TRACE("roadChosen", {"road", GoLeft ? 0 : 1});
    MovingController* mover = MovingController::Instance.get();
    if (!road || !mover) return;
    puff::PathFollower* follower = mover->spline.get();
    // Without a path follower nothing counts as the same path, so the switch goes ahead.
    const bool same = follower && follower->path() == road->Spline.get();
    if (!same || road->ChangeIfEgall) road->MoveOnto(*mover);
}

puff::Vec3 ChangeRoad::GetPosition() {
    if (LookPoint) return LookPoint->transform().position();
    return IObjective::GetPosition();
}
