// One road of a level: its route path, its arenas in riding order, where the player joins it
// and the arena whose completion moves the player on next after joining. Data for the route
// follower's ChangeRoad; a junction may overwrite the joining position and the index.
#pragma once
#include <vector>

#include "game/route/MovingArena.h"
#include "platform/core/object.h"

namespace puff {
class RoutePath;
}

class RoadInformation final : public puff::Behaviour {
    PUFF_TYPE(RoadInformation)
public:
    puff::Ref<puff::RoutePath> Spline;
    float SplinePosition = 0;
    std::vector<puff::Ref<MovingArena>> OllArena;
    int StartArenaIndex = 0;
    // Switch even when the player already rides on Spline.
    bool ChangeIfEgall = false;

    // Puts the player on this road.
    void MoveOnto(class MovingController& controller);

    static void describe(puff::Schema<RoadInformation>& s);
};
