/*
 * Computes and appends the control points of a route that runs over a chain of platforms.
 * LastPosition carries the state between steps: AddControlToHelper stores a platform's exit there,
 * and AddSecondPoint reads it to place the raised point towards the next platform. For each
 * further platform, AddSecondPoint must therefore run before AddControlToHelper, which overwrites
 * the exit.
 */
#include "game/props/PathBuilding.h"

#include <algorithm>

#include "game/enemies/CharacterDatas.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/route/route_path.h"

PUFF_DEFINE(PlatformHelper, puff::Behaviour)
PUFF_DEFINE(SplineBuilderBase, puff::Behaviour)
PUFF_DEFINE(CreateSplineFromArena, SplineBuilderBase)
PUFF_DEFINE(CreateSplineFromRoof, SplineBuilderBase)

puff::Vec3 RaisedPoint(const puff::Vec3& lastPosition, const puff::Vec3& entry, float upDistance, float distance) {
    const puff::Vec3 u = puff::safeNormalize(lastPosition - entry);
    // The horizontal part is not normalized again, so the steeper the line between the platforms,
    // the shorter this offset.
    const puff::Vec3 along(u.x * distance, 0, u.z * distance);
    const puff::Vec3 up(0, upDistance, 0);
    // With upDistance 2, distance 3 and the exit at (0, 5, 0), an entry at (10, 5, 0) gives (7, 7,
    // 0), three back from the entry. An entry at (10, 0, 0) is more than 2 below, so the point is
    // taken from the exit: about (2.68, 7, 0).
    if (entry.y > lastPosition.y - upDistance) return entry + along + up;
    return lastPosition - along + up;
}

void PlatformHelper::describe(puff::Schema<PlatformHelper>& s) {
    s.field("Dificulty", &PlatformHelper::Dificulty)
        .field("MinCharacter", &PlatformHelper::MinCharacter)
        .field("MaxCharacter", &PlatformHelper::MaxCharacter)
        .field("InPoint", &PlatformHelper::InPoint)
        .field("OutPoint", &PlatformHelper::OutPoint)
        .field("SpownPoint", &PlatformHelper::SpownPoint)
        .field("HeightSpawnPointSize", &PlatformHelper::HeightSpawnPointSize)
        .field("WightSpawnPointSize", &PlatformHelper::WightSpawnPointSize)
        .field("CurentNumber", &PlatformHelper::CurentNumber)
        .field("PointCurent", &PlatformHelper::PointCurent)
        .field("Objectives", &PlatformHelper::Objectives)
        .field("StaticObjectives", &PlatformHelper::StaticObjectives)
        .field("UsedCharacters", &PlatformHelper::UsedCharacters);
}

void SortPlatforms(std::vector<puff::Ref<PlatformHelper>>& platforms) {
    std::stable_sort(platforms.begin(), platforms.end(),
                     [](const puff::Ref<PlatformHelper>& a, const puff::Ref<PlatformHelper>& b) {
                         // Two missing platforms compare as equal, which keeps the ordering strict
                         // as the sort requires.
                         if (!a || !b) return !a && b;
                         return a->CurentNumber < b->CurentNumber;
                     });
}

void SplineBuilderBase::describe(puff::Schema<SplineBuilderBase>& s) {
    s.field("Spline", &SplineBuilderBase::Spline)
        .field("UpDistance", &SplineBuilderBase::UpDistance)
        .field("Distance", &SplineBuilderBase::Distance)
        .field("LastPosition", &SplineBuilderBase::LastPosition)
        .field("controller", &SplineBuilderBase::controller)
        .field("RemoveFirstPoint", &SplineBuilderBase::RemoveFirstPoint)
        .op("TestSetPoints", &SplineBuilderBase::TestSetPoints)
        .op("Create", &SplineBuilderBase::Create);
}

void CreateSplineFromArena::describe(puff::Schema<CreateSplineFromArena>& s) {
    s.field("Platforms", &CreateSplineFromArena::Platforms);
}

void CreateSplineFromRoof::describe(puff::Schema<CreateSplineFromRoof>&) {}

void SplineBuilderBase::AddControlToHelper(PlatformHelper& platform) {
    puff::RoutePath* path = Spline.get();
    // Without a path or either marker nothing is appended, and LastPosition keeps the exit of the
    // earlier platform.
    if (!path || !platform.InPoint || !platform.OutPoint) return;
    platform.PointCurent = path->appendPoint(platform.InPoint->transform().position(), puff::Vec3(0), puff::Vec3(0), 0);
    LastPosition = platform.OutPoint->transform().position();
    path->appendPoint(LastPosition, puff::Vec3(0), puff::Vec3(0), 0);
}

void SplineBuilderBase::AddSecondPoint(PlatformHelper& platform) {
    puff::RoutePath* path = Spline.get();
    if (!path || !platform.InPoint) return;
    path->appendPoint(RaisedPoint(LastPosition, platform.InPoint->transform().position(), UpDistance, Distance),
                      puff::Vec3(0), puff::Vec3(0), 0);
}

void SplineBuilderBase::TestSetPoints() {
    if (!scene()) return;
    std::vector<MovingArena*> arenas = scene()->findAll<MovingArena>(true);
    // Arenas with the same name stay in the order the scene returned them.
    std::stable_sort(arenas.begin(), arenas.end(),
                     [](MovingArena* a, MovingArena* b) { return a->object().name < b->object().name; });
    if (!controller) return;
    // Replaces the whole list, so entries set by hand are lost.
    controller->Objectives.assign(arenas.begin(), arenas.end());
}
