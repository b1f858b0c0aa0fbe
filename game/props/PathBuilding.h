// Building a level's route path from a chain of platforms, while the level is made (the game
// never runs these during play, and the builders do nothing when a level starts). Each
// platform (PlatformHelper) marks where the route enters and leaves it; a builder appends a
// straight crossing for each platform and one raised point between two platforms, and can
// fill the route follower's arena list from the arenas present, ordered by the names of
// their objects (as text: Arena10 comes before Arena2). tools/pathbuild runs the same steps on
// level files.
#pragma once
#include <string>
#include <vector>

#include "game/route/IObjective.h"
#include "platform/core/object.h"

namespace puff {
class RoutePath;
}
class CharacterDatas;
class MovingController;

// The raised point between the previous platform's exit and the next platform's entry: with
// u the unit vector from the entry to the exit, `distance` back from the entry towards the
// exit (horizontally, by u's horizontal part) and `upDistance` up; when the next platform lies
// `upDistance` or more below the exit, `distance` forward from the exit instead.
puff::Vec3 RaisedPoint(const puff::Vec3& lastPosition, const puff::Vec3& entry, float upDistance, float distance);

class PlatformHelper final : public puff::Behaviour {
    PUFF_TYPE(PlatformHelper)
public:
    int Dificulty = 1;
    int MinCharacter = 0, MaxCharacter = 0;
    puff::Ref<puff::SceneObject> InPoint, OutPoint;
    puff::Ref<puff::SceneObject> SpownPoint;
    float HeightSpawnPointSize = 0, WightSpawnPointSize = 0;
    int CurentNumber = 0;
    // The control point that belongs to the platform (its entry), once built.
    puff::Ref<puff::SceneObject> PointCurent;
    std::vector<puff::Ref<IObjective>> Objectives, StaticObjectives;
    puff::Ref<CharacterDatas> UsedCharacters;

    static void describe(puff::Schema<PlatformHelper>& s);
};

// Platforms by CurentNumber, ascending; a missing one sorts first.
void SortPlatforms(std::vector<puff::Ref<PlatformHelper>>& platforms);

// The operations both builders share.
class SplineBuilderBase : public puff::Behaviour {
    PUFF_TYPE(SplineBuilderBase)
public:
    puff::Ref<puff::RoutePath> Spline;
    float UpDistance = 2;
    float Distance = 3;
    puff::Vec3 LastPosition{0};
    puff::Ref<MovingController> controller;
    bool RemoveFirstPoint = true;

    // The straight crossing of a platform: a point at its entry and one at its exit, both
    // without handles.
    void AddControlToHelper(PlatformHelper& platform);
    // The raised point before the next platform.
    void AddSecondPoint(PlatformHelper& platform);
    // Every arena of the scene, by the names of their objects, becomes the route follower's list.
    void TestSetPoints();
    void Create() {}

    static void describe(puff::Schema<SplineBuilderBase>& s);
};

class CreateSplineFromArena final : public SplineBuilderBase {
    PUFF_TYPE(CreateSplineFromArena)
public:
    std::vector<puff::Ref<PlatformHelper>> Platforms;

    static void describe(puff::Schema<CreateSplineFromArena>& s);
};

class CreateSplineFromRoof final : public SplineBuilderBase {
    PUFF_TYPE(CreateSplineFromRoof)
public:
    CreateSplineFromRoof() { RemoveFirstPoint = false; }

    static void describe(puff::Schema<CreateSplineFromRoof>& s);
};
