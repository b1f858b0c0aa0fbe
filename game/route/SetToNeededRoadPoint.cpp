/*
 * Switches the player to another road when the arena activates this objective. Activation finishes
 * the objective at once, and finishing does the move. The optional calculations write their
 * results into the RoadInformation itself, and MoveOnto then reads them from there, so they must
 * come first.
 */
#include "game/route/SetToNeededRoadPoint.h"

#include <algorithm>

#include "game/route/MovingController.h"
#include "game/route/RoadInformation.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/route/path_follower.h"
#include "platform/route/route_path.h"

PUFF_DEFINE(SetToNeededRoadPoint, IObjective)

void SetToNeededRoadPoint::describe(puff::Schema<SetToNeededRoadPoint>& s) {
    s.field("NewRoad", &SetToNeededRoadPoint::NewRoad)
        .field("TrayToCalculateSetedPosition", &SetToNeededRoadPoint::TrayToCalculateSetedPosition)
        .field("TrayToCalculateSetedIndex", &SetToNeededRoadPoint::TrayToCalculateSetedIndex);
}

void SetToNeededRoadPoint::IsOnThisArena() {
    IObjective::IsOnThisArena();
    ObjectiveFinish();
}

void SetToNeededRoadPoint::ObjectiveFinish() {
    // The objective is reported finished before the checks below, so a missing road or player does
    // not hold it open.
    IObjective::ObjectiveFinish();
    RoadInformation* road = NewRoad.get();
    MovingController* mover = MovingController::Instance.get();
    if (!road || !mover) return;
    puff::PathFollower* follower = mover->spline.get();
    // Already riding this path means nothing to change, unless ChangeIfEgall asks for a rejoin.
    // Without a follower the test is passed over and the move goes on.
    if (follower && follower->path() == road->Spline.get() && !road->ChangeIfEgall) return;
    bool nearest = false;
    if (TrayToCalculateSetedPosition)
        if (puff::RoutePath* path = road->Spline.get()) {
            // The junction's world position is converted to the path's local space before the
            // nearest point is looked up.
            road->SplinePosition = path->nearestRel(path->transform().inverseTransformPoint(transform().position()));
            nearest = true;
        }
    if (TrayToCalculateSetedIndex) {
        for (std::size_t i = 0; i < road->OllArena.size(); ++i) {
            MovingArena* arena = road->OllArena[i].get();
            if (!arena) continue;
            const auto& list = arena->Objectives;
            // Finds the arena that lists this junction: if that is OllArena[2], StartArenaIndex
            // becomes 2. The first match wins, and with no match the stored index stays.
            if (std::find(list.begin(), list.end(), puff::Ref<IObjective>(this)) != list.end()) {
                road->StartArenaIndex = static_cast<int>(i);
                break;
            }
        }
    }
    PUFF_TRACE("roadJoined", {"road", road->object().name}, {"nearest", nearest});
    road->MoveOnto(*mover);
}
