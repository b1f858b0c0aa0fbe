/*
 * Holds the authored data of a road and hands it to MovingController::ChangeRoad in one call.
 */
#include "game/route/RoadInformation.h"

#include "game/route/MovingController.h"
#include "platform/core/value_type.h"
#include "platform/route/route_path.h"

PUFF_DEFINE(RoadInformation, puff::Behaviour)

void RoadInformation::describe(puff::Schema<RoadInformation>& s) {
    s.field("Spline", &RoadInformation::Spline)
        .field("SplinePosition", &RoadInformation::SplinePosition)
        .field("OllArena", &RoadInformation::OllArena)
        .field("StartArenaIndex", &RoadInformation::StartArenaIndex)
        .field("ChangeIfEgall", &RoadInformation::ChangeIfEgall);
}

void RoadInformation::MoveOnto(MovingController& controller) {
    // ChangeIfEgall is not consulted here. SetToNeededRoadPoint tests it before calling, so a
    // direct call asks for the change unconditionally.
    controller.ChangeRoad(Spline.get(), OllArena, SplinePosition, StartArenaIndex);
}
