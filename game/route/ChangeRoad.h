// A fork: an arena objective with two roads, each marked by a road sign. The sign the player
// hits chooses the road; the objective is done and the player is moved onto it (unless it is
// the path the player already rides and the road does not ask to switch anyway). A later hit
// on the other sign switches again.
#pragma once
#include "game/route/IObjective.h"

class RoadInformation;
class RoadSign;

class ChangeRoad final : public IObjective {
    PUFF_TYPE(ChangeRoad)
public:
    puff::Ref<RoadInformation> Left;
    puff::Ref<RoadInformation> Right;
    puff::Ref<RoadSign> LeftSign;
    puff::Ref<RoadSign> RightSign;
    bool GoLeft = true;
    // Where the camera looks while the fork is the player's objective (optional).
    puff::Ref<puff::SceneObject> LookPoint;

    void DamagedLeft();
    void DamagedRight();
    void ObjectiveFinish() override;
    puff::Vec3 GetPosition() override;

    static void describe(puff::Schema<ChangeRoad>& s);

protected:
    void onStart() override;
};
