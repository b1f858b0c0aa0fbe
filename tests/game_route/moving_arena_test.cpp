// Arenas: when they finish, what they raise and in which order, the optional delay, the
// interstitial pause, and the win arena.
#include <gtest/gtest.h>

#include "game/route/WinObjective.h"
#include "game/run/GameManager.h"
#include "game/storage/GamePrefs.h"
#include "tests/game_route/route_support.h"

namespace {

// Drives arenas by hand, with no route follower: a test builds them with arena(), runs one frame,
// then finishes objectives or calls PlayerIsReached() and reads what was raised. Listeners on the
// arenas append to one shared log, so the order of its entries is the order of the events. Both
// log and objs are shared by all arenas of a test: a count does not tell which arena raised an
// event, and objs is indexed in order of creation across arenas.
class MovingArenaTest : public RouteTest {
protected:
    // Objectives are placed at x = 0, 2, 4 and so on, while the arena stays at x = 0, so their
    // mean can be told from the arena's own position. A second call appends to objs: after
    // arena(1, true) and arena(1), objs[1] belongs to the second arena.
    MovingArena& arena(int objectives, bool interstitial = false) {
        auto& o = scene().createObject("Arena");
        o.transform().setPosition({0, 0, 40});
        auto& a = o.add<MovingArena>();
        a.EnableInterstitial = interstitial;
        for (int i = 0; i < objectives; ++i) {
            auto& obj = scene().createObject("Objective");
            obj.transform().setPosition({2.0f * i, 0, 40});
            auto* io = &obj.add<IObjective>();
            a.Objectives.push_back(io);
            objs.push_back(io);
        }
        a.NotDelayed.add([this] { log.push_back("NotDelayed@" + std::to_string(puff::Time::time())); });
        a.WasFinished.add([this] { log.push_back("WasFinished@" + std::to_string(puff::Time::time())); });
        a.OnFinishedArena.add([this](MovingArena&) { log.push_back("OnFinishedArena"); });
        return a;
    }
    // Searching backwards from position 0 can match only at the start of the entry, so this is a
    // prefix test and the time after the '@' does not matter.
    int count(const std::string& prefix) const {
        int n = 0;
        for (auto& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<IObjective*> objs;
    std::vector<std::string> log;
};

TEST_F(MovingArenaTest, WithoutObjectivesItFinishesOnEveryArrivalWithAnInterstitialEachTime) {
    auto& a = arena(0, true);
    frames(1);
    a.PlayerIsReached();
    // Asserted, not just expected, because the next lines index three entries.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("NotDelayed", 0), 0u);
    EXPECT_EQ(log[1].rfind("WasFinished", 0), 0u);
    EXPECT_EQ(log[2], "OnFinishedArena");
    frames(1);
    a.PlayerIsReached();
    EXPECT_EQ(count("WasFinished"), 2);
    ASSERT_EQ(ads.interstitials.size(), 2u);
    EXPECT_EQ(ads.interstitials[1].placement, "FinishArena");
}

TEST_F(MovingArenaTest, TwoObjectivesDoneInOneFrameFinishItOnce) {
    auto& a = arena(2);
    frames(1);
    EXPECT_EQ(a.GetCurentAlived(), 2);
    objs[0]->ObjectiveFinish();
    EXPECT_EQ(count("WasFinished"), 0) << "the first check still finds one alive";
    EXPECT_EQ(a.GetCurentAlived(), 1);
    objs[1]->ObjectiveFinish();
    EXPECT_EQ(count("NotDelayed"), 1);
    EXPECT_EQ(count("WasFinished"), 1);
    EXPECT_EQ(a.GetCurentAlived(), 0);
}

TEST_F(MovingArenaTest, DestroyedObjectivesAreSkipped) {
    arena(2);
    frames(1);
    // The objective is destroyed while still alive and never reports itself done. Its entry must
    // not count as alive, or the arena would wait for it forever.
    scene().destroy(objs[0]->object());
    frames(1);
    objs[1]->ObjectiveFinish();
    EXPECT_EQ(count("WasFinished"), 1);
}

TEST_F(MovingArenaTest, DelayedArenaRaisesNotDelayedAtOnceAndWasFinishedDelaySecondsLater) {
    auto& a = arena(1);
    a.IsDelayed = true;
    a.Delay = 2;
    frames(1);
    const double killedAt = puff::Time::time();
    objs[0]->ObjectiveFinish();
    ASSERT_EQ(count("NotDelayed"), 1);
    EXPECT_EQ(count("WasFinished"), 0);
    // Stops about 0.05 s short of the delay to show that nothing came early; the five frames below
    // add about 0.083 s at 60 frames a second and cross the 2 s mark.
    ASSERT_TRUE(runUntil([&] { return puff::Time::time() >= killedAt + 1.95; }));
    EXPECT_EQ(count("WasFinished"), 0);
    EXPECT_EQ(count("OnFinishedArena"), 0);
    frames(5);
    ASSERT_EQ(count("WasFinished"), 1);
    // log[0] is NotDelayed, so log[1] is WasFinished and carries its time after the '@'. The wait
    // can end only on a frame, hence a tolerance of one frame plus the rounding of std::to_string
    // to six decimals.
    const double finishedAt = std::stod(log[1].substr(log[1].find('@') + 1));
    EXPECT_NEAR(finishedAt - killedAt, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(count("OnFinishedArena"), 1);
}

TEST_F(MovingArenaTest, TheInterstitialPausesGameTimeUntilItsContinuation) {
    ads.holdInterstitials = true;
    auto& a = arena(1, true);
    auto& delayed = arena(1);
    delayed.IsDelayed = true;
    delayed.Delay = 0.5f;
    frames(1);
    objs[1]->ObjectiveFinish();  // the delayed arena's wait begins
    objs[0]->ObjectiveFinish();  // the other finishes with an advertisement
    ASSERT_EQ(ads.interstitials.size(), 1u);
    EXPECT_EQ(ads.interstitials[0].placement, "FinishArena");
    EXPECT_EQ(ads.interstitials[0].scaleAtCall, 0.0f) << "the game is paused before the advertisement is asked for";
    const double t = puff::Time::time();
    // Two seconds' worth of frames, four times the 0.5 s delay, so a wait that ignored the time
    // scale would end here.
    frames(120);
    EXPECT_EQ(puff::Time::time(), t);
    EXPECT_EQ(count("WasFinished"), 1) << "the delayed arena's wait stands still under the advertisement";
    ads.closeOne();
    EXPECT_EQ(puff::Time::scale(), 1.0f);
    // 40 frames are about 0.67 s, enough for the whole 0.5 s wait now that time runs again.
    frames(40);
    EXPECT_EQ(count("WasFinished"), 2);
    (void)a;
}

TEST_F(MovingArenaTest, LookPointIsTheMeanOfTheLiveObjectivesElseTheArenaItself) {
    auto& a = arena(3);
    frames(1);
    // (0 + 2 + 4) / 3 = 2; once the first is done, (2 + 4) / 2 = 3. With none alive a plain mean
    // would divide by zero, which is why the last point is checked for being finite.
    EXPECT_NEAR(a.GetLookPoint().x, 2.0f, 1e-5);
    objs[0]->ObjectiveFinish();
    EXPECT_NEAR(a.GetLookPoint().x, 3.0f, 1e-5);
    objs[1]->ObjectiveFinish();
    objs[2]->ObjectiveFinish();
    puff::Vec3 p = a.GetLookPoint();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.z, 40, 1e-5);
    EXPECT_NEAR(p.x, 0, 1e-5);
}

TEST_F(MovingArenaTest, TheWinArenaDeclaresTheWinOnArrivalAndNeverFinishes) {
    auto& gm = scene().createObject("GameManager").add<GameManager>();
    auto& a = arena(2);
    auto* win = &a.object().add<WinObjective>();
    // The win objective shares the list with the two enemies and stays alive when they are done,
    // which keeps the arena from finishing.
    a.Objectives.push_back(win);
    int here = 0;
    win->CharacterIsHere.add([&] { ++here; });
    frames(1);
    // Read before the win and compared relatively, so the test does not depend on the level stored
    // at its start.
    const int level = GamePrefs::GetCurrentLevel();

    objs[0]->ObjectiveFinish();
    objs[1]->ObjectiveFinish();
    EXPECT_EQ(count("WasFinished"), 0) << "the enemies dying do not finish the win arena";
    EXPECT_TRUE(gm.IsPlaying);

    a.PlayerIsReached();
    EXPECT_EQ(here, 1);
    EXPECT_FALSE(gm.IsPlaying);
    EXPECT_TRUE(gm.WasSeted());
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), level + 1);
    EXPECT_EQ(count("WasFinished"), 0);
}

TEST_F(MovingArenaTest, AWinObjectiveWithoutAutoFinishWaitsForItsEvent) {
    auto& gm = scene().createObject("GameManager").add<GameManager>();
    auto& a = arena(0);
    auto* win = &a.object().add<WinObjective>();
    // Arrival then leaves the run in play, and only the explicit FinishGame() call ends it.
    win->AutoFinishGame = false;
    a.Objectives.push_back(win);
    frames(1);
    a.PlayerIsReached();
    EXPECT_TRUE(gm.IsPlaying);
    win->FinishGame();
    EXPECT_FALSE(gm.IsPlaying);
}

TEST_F(MovingArenaTest, ObjectivesAreActivatedOnArrivalAliveOrNot) {
    // Counts arrivals through the override. One instance is done before the player comes and must
    // still be told; the other stays alive and keeps the arena unfinished.
    struct Counting : IObjective {
        int activations = 0;
        void IsOnThisArena() override { ++activations; }
    };
    auto& a = arena(0);
    auto* c1 = &scene().createObject("c1").add<Counting>();
    auto* c2 = &scene().createObject("c2").add<Counting>();
    a.Objectives = {c1, c2};
    frames(1);
    c1->ObjectiveFinish();
    a.PlayerIsReached();
    EXPECT_EQ(c1->activations, 1);
    EXPECT_EQ(c2->activations, 1);
    EXPECT_EQ(count("WasFinished"), 0);
}

}  // namespace
