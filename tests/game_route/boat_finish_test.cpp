// Boats (inflating, carrying the player, letting go at the exit) and the finish line (the
// target filling at its rate, its event, the progress bar and its drivers).
#include <gtest/gtest.h>

#include "game/route/Boat.h"
#include "game/route/FillBar.h"
#include "game/route/FinishDamagiable.h"
#include "game/shooting/Bulet.h"
#include "platform/physics/colliders.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/image.h"
#include "tests/game_route/route_support.h"

namespace {

// Adds to the physics route fixture a clock in seconds and a syringe that tests hand straight to
// Damage(), with no shot and no collision needed.
class RouteProps : public RoutePhysicsTest {
protected:
    // Assumes 60 frames a second. Adding a half before the cast rounds to the nearest frame, so a
    // product that lands just under a whole number does not lose one.
    void run(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }
    // A syringe; with a flow effect its flow ends and calls back.
    Bulet& syringe(float damage, bool flows = true) {
        auto& o = scene().createObject("Syringe");
        auto& b = o.add<Bulet>();
        b.Damage = damage;
        // The flow effect is a child of the syringe, so it moves and goes away with it.
        if (flows) b.CurgeParticle = &scene().createObject("Flow", &o.transform()).add<puff::ParticleEffect>();
        return b;
    }
};

// A boat at the arena on point 1 of a road along +Z, its trigger on the road at z 12, an exit
// trigger at z 30.
struct Water {
    // The scene owns the boat and the exit; these pointers are valid as long as their objects are.
    Road road;
    Boat* boat;
    BoatExitTriger* exit;
};

// Places the boat where the ride has to run into it after leaving arena 1, and the exit further
// along the same line.
Water makeWater(puff::Scene& s) {
    Water w;
    w.road = Road::build(s, 5, {{0}, {1, 0}, {4}});
    // The player's own collider, which the boat's seat and the exit detect as the ride passes
    // through them.
    w.road.follower->object().add<puff::SphereCollider>().setTrigger(true);
    auto& o = s.createObject("Boat");
    o.transform().setPosition({0, 0, 12});
    auto& hull = o.add<puff::BoxCollider>();
    hull.setSize({1.5f, 0.2f, 0.6f});
    // The seat is the boat's first child, and the boat test reads it back as child 0. A child
    // created before it would break that check.
    auto& seat = s.createObject("Seat", &o.transform()).add<puff::BoxCollider>();
    seat.setTrigger(true);
    seat.setSize({2, 2, 1});
    w.boat = &o.add<Boat>();
    // As an objective of arena 1, the boat holds the player there until it reports itself
    // finished.
    w.road.arenas[1]->Objectives.emplace_back(w.boat);
    auto& exit = s.createObject("Exit");
    exit.transform().setPosition({0, 0, 30});
    auto& box = exit.add<puff::BoxCollider>();
    box.setTrigger(true);
    box.setSize({4, 4, 1});
    w.exit = &exit.add<BoatExitTriger>();
    return w;
}

// Follows a boat through its whole life: ignored while it is no target, inflated by the first hit,
// attached to the follower by the ride and detached at the exit.
TEST_F(RouteProps, ABoatInflatesOnceCarriesThePlayerAndLetsGoAtTheExit) {
    Water w = makeWater(scene());
    int finished = 0;
    w.boat->WasKilled.add([&] { ++finished; });
    frames(1);
    w.road.mover->SetStartGame();

    // Before the player gets there the boat is no target.
    Bulet& early = syringe(50);
    // Stripped physics is the sign that a hit was accepted, so this syringe must keep its own.
    w.boat->Damage(early, puff::Vec3(0), puff::Vec3(0));
    EXPECT_FALSE(early.physicsStripped());
    EXPECT_FALSE(w.boat->wasDamaged());

    w.road.clear(0);
    ASSERT_TRUE(runUntil([&] { return w.road.standingAt(1); }));
    // Two syringes in one frame: one inflation, one report.
    Bulet& a = syringe(50);
    Bulet& b = syringe(50);
    w.boat->Damage(a, puff::Vec3(0), puff::Vec3(0));
    w.boat->Damage(b, puff::Vec3(0), puff::Vec3(0));
    EXPECT_TRUE(a.physicsStripped());
    EXPECT_TRUE(b.physicsStripped());
    EXPECT_TRUE(w.boat->wasInflated());
    EXPECT_EQ(finished, 1);
    puff::BoxCollider* hull = w.boat->object().get<puff::BoxCollider>();
    // Inflating swaps the solid hull's 1.5 x 0.2 x 0.6 for a larger box, while the seat's trigger
    // must keep the size it was built with.
    EXPECT_EQ(hull->size(), puff::Vec3(2.06f, 0.45f, 0.85f)) << "the inflated hull";
    EXPECT_EQ(w.boat->object().transform().child(0)->object().get<puff::BoxCollider>()->size(), puff::Vec3(2, 2, 1))
        << "triggers keep their shape";

    ASSERT_TRUE(runUntil([&] { return w.boat->used(); }, 300)) << "the ride ran into the boat";
    EXPECT_EQ(w.boat->transform().parent(), &w.road.follower->transform());
    const puff::Vec3 offset = w.boat->transform().position() - w.road.follower->transform().position();
    frames(30);
    // Compares the offset from the follower now with the one taken at boarding. Both have moved
    // meanwhile, so a boat that merely stood still would fail.
    EXPECT_NEAR(glm::distance(w.boat->transform().position() - w.road.follower->transform().position(), offset), 0,
                1e-3)
        << "it rides along";
    ASSERT_TRUE(runUntil([&] { return w.exit->used(); }, 300));
    EXPECT_EQ(w.boat->transform().parent(), nullptr);
    const puff::Vec3 leftAt = w.boat->transform().position();
    // The exit's trigger is centred at z 30, so the boat must have been carried nearly that far
    // from its start at 12.
    EXPECT_GT(leftAt.z, 28);
    frames(30);
    EXPECT_EQ(w.boat->transform().position(), leftAt) << "it stays where it was let go";
}

// Without the objective, arena 1 does not wait for the boat and the ride goes straight through its
// trigger. Inflating it afterwards must not attach it from a distance.
TEST_F(RouteProps, ABoatThePlayerPassesBeforeItInflatedStaysBehind) {
    Water w = makeWater(scene());
    w.boat->SetDamagiable();  // an authored event made it a target at once
    w.road.arenas[1]->Objectives.clear();
    frames(1);
    w.road.mover->SetStartGame();
    w.road.clear(0);
    // The boat lies at z 12, so by 20 the player has left its trigger behind.
    ASSERT_TRUE(runUntil([&] { return w.road.z() > 20; }, 400));
    EXPECT_FALSE(w.boat->used());
    w.boat->Damage(syringe(50), puff::Vec3(0), puff::Vec3(0));
    EXPECT_TRUE(w.boat->wasInflated());
    frames(60);
    EXPECT_FALSE(w.boat->used()) << "the player has to enter its trigger again";
    EXPECT_EQ(w.boat->transform().parent(), nullptr);
}

// One timing of the finish target. A negative fullAfter selects the branch that expects it to stay
// unfilled, and stopsAt matters only there.
struct FillCase {
    const char* label;
    float flowTime;
    float fullAfter;  // seconds after the hit; negative: never
    float stopsAt;    // displayed capacity left when it does not fill
};

class FinishFill : public RouteProps, public ::testing::WithParamInterface<FillCase> {};

// A hit moves two values: the charge drops CurentHealth at once after a pause, and the displayed
// capacity then runs down at 100 a second while the syringe flows. A charge of 100 thus needs a
// full second of flow, about 1.8 s after the hit with the pause of some 0.8 s.
TEST_P(FinishFill, TheTargetFillsAtItsRateAndRaisesItsEventOnce) {
    const FillCase c = GetParam();
    auto& o = scene().createObject("Finish");
    // Inactive while it is configured, so that the target wakes with its rate and flow time
    // already set.
    o.setActive(false);
    auto* target = &o.add<FinishDamagiable>();
    target->BaseImpulutSpeed = 100;
    target->FlowParticleTime = c.flowTime;
    o.setActive(true);
    int full = 0;
    target->InplutIsFinish.add([&] { ++full; });
    frames(1);
    Bulet& b = syringe(100);
    target->Damage(b, puff::Vec3(0), puff::Vec3(0));
    EXPECT_EQ(b.transform().parent(), &o.transform());
    EXPECT_TRUE(b.physicsStripped());
    run(0.75f);
    EXPECT_FLOAT_EQ(target->CurentHealth, 100) << "the charge counts after the pause";
    run(0.1f);
    EXPECT_FLOAT_EQ(target->CurentHealth, 0);
    EXPECT_NEAR(target->GetDamageValue(), 1, 1e-5);
    if (c.fullAfter < 0) {
        run(3);
        EXPECT_EQ(full, 0);
        // One frame at this rate moves the value by about 1.7, so the tolerance allows for a flow
        // that ends a frame early or late.
        EXPECT_NEAR(target->CurentSlowHealth, c.stopsAt, 2.5f);
        EXPECT_NEAR(target->GetInplutValueValue(), 1 - c.stopsAt / 100, 0.03f);
        EXPECT_TRUE(target->IsAlive);
        return;
    }
    // 0.85 s have passed by now. This stops a tenth of a second before the target is due to be
    // full, and the next run ends a tenth after, which brackets the event.
    run(c.fullAfter - 0.85f - 0.1f);
    EXPECT_EQ(full, 0);
    run(0.2f);
    EXPECT_EQ(full, 1);
    EXPECT_FALSE(target->IsAlive);
    // More syringes and the authored finish raise nothing more.
    target->Damage(syringe(100), puff::Vec3(0), puff::Vec3(0));
    run(2);
    target->FinishInplut();
    EXPECT_EQ(full, 1);
}

// Two seconds of flow are more than the one needed, so the first case fills. Half a second moves
// 50 of the 100 and leaves the other 50.
INSTANTIATE_TEST_SUITE_P(Cases, FinishFill,
                         ::testing::Values(FillCase{"FlowsTwoSeconds", 2, 1.8f, 0},
                                           FillCase{"FlowsHalfASecond", 0.5f, -1, 50}),
                         [](const auto& info) { return std::string(info.param.label); });

// The charge is taken from the hit, not read from the syringe after the pause: 100 - 40 = 60 even
// though the object is gone. It must not be counted as a syringe inside the target.
TEST_F(RouteProps, ASyringeGoneBeforeItsChargeCountsStillCountsButDoesNotFlow) {
    auto& o = scene().createObject("Finish");
    o.setActive(false);
    auto* target = &o.add<FinishDamagiable>();
    target->BaseImpulutSpeed = 100;
    o.setActive(true);
    frames(1);
    Bulet& b = syringe(40);
    target->Damage(b, puff::Vec3(0), puff::Vec3(0));
    scene().destroy(b.object());
    run(1);
    EXPECT_FLOAT_EQ(target->CurentHealth, 60);
    EXPECT_EQ(target->CurentInsideBullet, 0);
}

struct Bar {
    FillBar* bar;
    puff::Image* img;
};

// The image is assigned before the object is activated, so the bar wakes with something to draw
// on.
Bar makeBar(puff::Scene& s) {
    auto& o = s.createObject("Bar");
    o.setActive(false);
    auto* img = &o.add<puff::Image>();
    auto* bar = &o.add<FillBar>();
    bar->img = img;
    o.setActive(true);
    return {bar, img};
}

// Three sources write the same bar in turn: the ride, a finish place that writes over it, and the
// in-game helper that switches the ride's writing off.
TEST_F(RouteProps, TheBarFollowsTheRideThenTheFinishDrivers) {
    Road r = Road::build(scene(), 11, {{0}, {10}});
    Bar bar = makeBar(scene());
    frames(1);
    EXPECT_FLOAT_EQ(bar.img->fillAmount(), 0);
    // The ride's position is shown times 1.1 and capped at full: 0.5 gives 0.55, and 0.95 would
    // give 1.045 but shows 1.
    for (auto [rel, shown] : {std::pair{0.5f, 0.55f}, {0.95f, 1.0f}, {0.2f, 0.22f}}) {
        r.follower->setRelPos(rel);
        frames(2);
        EXPECT_NEAR(bar.img->fillAmount(), shown, 1e-4) << "at " << rel;
    }

    // A finish place 10 m from its reference: it writes the bar and stops once there.
    auto& ref = scene().createObject("Ref");
    ref.transform().setPosition({0, 0, 110});
    auto& placeObj = scene().createObject("Place");
    placeObj.transform().setPosition({0, 0, 100});
    auto* place = &placeObj.add<FinishPlace>();
    place->RefTransform = &ref;
    r.follower->setRelPos(0);
    frames(2);
    EXPECT_FLOAT_EQ(place->StartDistance, 10);
    // Half of the 10 m is left, so the place shows 1 - 5 / 10 = 0.5.
    placeObj.transform().setPosition({0, 0, 105});
    frames(2);
    EXPECT_NEAR(bar.img->fillAmount(), 0.5f, 1e-4) << "written over the ride's value, on the same ticks";
    EXPECT_TRUE(bar.bar->automatic());
    // With 0.2 m left the plain ratio would be 0.98, but that is near enough to count as arrived:
    // the bar jumps to full and the place stops for good.
    placeObj.transform().setPosition({0, 0, 109.8f});
    frames(2);
    EXPECT_FLOAT_EQ(bar.img->fillAmount(), 1);
    EXPECT_TRUE(place->filled());
    placeObj.transform().setPosition({0, 0, 100});
    frames(2);
    EXPECT_FLOAT_EQ(bar.img->fillAmount(), 0) << "the ride's value again; the place no longer writes";

    // The in-game helper 40 m from the player takes the bar over for good.
    auto& finishPoint = scene().createObject("FinishPoint");
    finishPoint.transform().setPosition({0, 0, 40});
    auto& helperObj = scene().createObject("Helper");
    // Inactive until the finish point is set, since the helper measures its starting distance from
    // it.
    helperObj.setActive(false);
    auto* helper = &helperObj.add<FilbarInGameHelper>();
    helper->FinishPoint = &finishPoint;
    helperObj.setActive(true);
    frames(2);
    EXPECT_FLOAT_EQ(helper->StartDistance, 40);
    EXPECT_FALSE(bar.bar->automatic());
    // The helper divides the distance covered by the distance left: 10 / 30 is a third, 20 / 20
    // already fills the bar, and 30 / 10 = 3 is capped at 1.
    for (auto [z, shown] : {std::pair{10.0f, 1.0f / 3}, {20.0f, 1.0f}, {30.0f, 3.0f}}) {
        r.follower->setRelPos(z / 100);
        frames(2);
        EXPECT_NEAR(bar.img->fillAmount(), std::min(shown, 1.0f), 1e-3) << "at distance " << 40 - z;
    }
}

}  // namespace
