// A junction: an arena objective that moves the player onto NewRoad as soon as the player
// reaches its arena, optionally joining the new path at the point nearest to the junction
// and going on from the new road's arena that lists this junction.
#pragma once
#include "game/route/IObjective.h"

class RoadInformation;

class SetToNeededRoadPoint final : public IObjective {
    PUFF_TYPE(SetToNeededRoadPoint)
public:
    puff::Ref<RoadInformation> NewRoad;
    bool TrayToCalculateSetedPosition = false;
    bool TrayToCalculateSetedIndex = false;

    void IsOnThisArena() override;
    void ObjectiveFinish() override;

    static void describe(puff::Schema<SetToNeededRoadPoint>& s);
};
