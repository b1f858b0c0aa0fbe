// The splitting volume: the first syringe through it becomes a fan of copies from StartPoint.
#include <gtest/gtest.h>

#include "game/shooting/MultiplerBullet.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "tests/game_shooting/shooting_fixture.h"

using namespace puff;
using namespace shooting_test;

namespace {

// Builds the volume with its start point and directions as children, so all of them disappear
// together once it is used up.
class Splitting : public ShootingWorld {
protected:
    MultiplerBullet& splitter(const std::vector<float>& yaws) {
        // The near face is at z = 1.75, ahead of syringes launched from z = 0. The start point
        // ends up at (0, 2, 3), above and behind the box, so copies do not begin inside it.
        SceneObject& v = box("Splitter", {0, 0.5f, 2}, {2, 2, 0.5f});
        v.get<BoxCollider>()->setTrigger(true);
        auto& m = v.add<MultiplerBullet>();
        SceneObject& start = scene().createObject("Start", &v.transform());
        start.transform().setLocalPosition({0, 1.5f, 1});
        m.StartPoint = &start;
        // Yaw 0 points along +z, and the other angles turn the direction to either side.
        for (float yaw : yaws) {
            SceneObject& d = scene().createObject("Direction", &v.transform());
            d.transform().setLocalEulerDeg({0, yaw, 0});
            m.NewFlayDirections.emplace_back(&d);
        }
        return m;
    }
    std::vector<Bulet*> liveSyringes() {
        // An object marked for destruction can still be found until it is removed, so it is
        // filtered out here.
        std::vector<Bulet*> out;
        for (Bulet* b : scene().findAll<Bulet>())
            if (!b->object().destroying()) out.push_back(b);
        return out;
    }
};

TEST_F(Splitting, FirstSyringeBecomesAFanFromTheStartPointThatNeverHitsItself) {
    MultiplerBullet& m = splitter({-20, 0, 20});
    Ref<SceneObject> volume(&m.object());
    // The start point and directions are read before the launch, since they go away with the
    // volume.
    const Vec3 start = m.StartPoint->transform().position();
    std::vector<Vec3> forwards;
    for (auto& d : m.NewFlayDirections) forwards.push_back(d->transform().forward());
    Ref<SceneObject> incoming(&launch({0, 0.5f, 0}, {0, 0, 1}).object());

    ASSERT_TRUE(tickUntil([&] { return !volume; }, 100)) << "the volume is used up";
    std::vector<Bulet*> fan = liveSyringes();
    ASSERT_EQ(fan.size(), 3u);
    for (std::size_t i = 0; i < fan.size(); ++i) {
        // The wait ends at the first tick without the volume, so the copies have not yet moved
        // off.
        EXPECT_LT(glm::distance(fan[i]->transform().position(), start), 1e-3f) << "copies start at StartPoint";
        EXPECT_LT(glm::distance(fan[i]->FlayDirection, forwards[i]), 1e-4f);
        EXPECT_LT(glm::distance(fan[i]->transform().forward(), -forwards[i]), 1e-4f) << "needle first, as thrown";
        EXPECT_TRUE(fan[i]->CanDamage);
        std::vector<Collider*> mine;
        fan[i]->object().getAllInChildren(mine, true);
        for (Bulet* other : fan) {
            if (other == fan[i]) continue;
            std::vector<Collider*> theirs;
            other->object().getAllInChildren(theirs, true);
            // A syringe can have several colliders, so each pair across two copies must ignore
            // each other; one missed pair could knock the fan apart.
            for (Collider* a : mine)
                for (Collider* c : theirs)
                    EXPECT_TRUE(Physics::isIgnoring(*a, *c)) << a->object().name << " / " << c->object().name;
        }
    }
    // One call comes from the incoming syringe and three from its copies.
    EXPECT_EQ(setSlowMotion, 4);

    ticks(5);
    EXPECT_FALSE(incoming) << "the incoming syringe is replaced";
    EXPECT_EQ(unsetSlowMotion, 0) << "the fan still holds the slow motion the incoming syringe started";
    for (std::size_t i = 0; i < fan.size(); ++i)
        EXPECT_LT(glm::distance(fan[i]->rig->velocity(), forwards[i] * 10.0f), 0.1f)
            << "copy " << i << " flies on its own line";
}

// With no directions the volume is still used up and the syringe removed, but nothing takes its
// place.
TEST_F(Splitting, EmptyListSwallowsTheSyringe) {
    Ref<SceneObject> volume(&splitter({}).object());
    Ref<SceneObject> incoming(&launch({0, 0.5f, 0}, {0, 0, 1}).object());
    ASSERT_TRUE(tickUntil([&] { return !volume; }, 100));
    EXPECT_FALSE(incoming);
    EXPECT_TRUE(liveSyringes().empty());
}

TEST_F(Splitting, SecondSyringeInTheSameStepFindsItUsedAndFliesOn) {
    Ref<SceneObject> volume(&splitter({0}).object());
    // Both start at the same z, 0.3 to either side of the middle, so they reach the volume in the
    // same step.
    Ref<SceneObject> left(&launch({-0.3f, 0.5f, 0}, {0, 0, 1}).object());
    Ref<SceneObject> right(&launch({0.3f, 0.5f, 0}, {0, 0, 1}).object());
    ASSERT_TRUE(tickUntil([&] { return !volume; }, 100));
    ticks(3);
    // Which one is handled first is left open. Comparing the two as booleans passes only if one is
    // gone and the other alive.
    ASSERT_NE(static_cast<bool>(left), static_cast<bool>(right)) << "exactly one of the two is split";
    Bulet* flying = (left ? left : right)->get<Bulet>();
    EXPECT_NEAR(flying->rig->velocity().z, 10.0f, 0.1f);
    EXPECT_EQ(liveSyringes().size(), 2u) << "one copy and the one that flew on";
}

}  // namespace
