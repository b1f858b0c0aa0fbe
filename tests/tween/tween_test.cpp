/*
 * Runs tweens against a real Engine, frame by frame, and checks values, callbacks and handles at
 * chosen frames. The free functions such as moveTo and sequence take no system argument; their
 * tweens are advanced by the live Tweens object as the engine runs. A frame is 1/60 s, so
 * durations turn into frame counts: 0.5 s is 30 frames. A handle can still be asked for its state
 * after its tween has ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"

using namespace puff;

namespace {

// Members are built in this order and destroyed in reverse: tweens needs the engine, and coin and
// t refer to objects inside its scene.
struct TweenScene {
    Engine engine;
    Tweens tweens{engine};
    SceneObject& coin = engine.scene().createObject("Coin");
    Transform& t = coin.transform();
};

// An image stand-in with an opacity.
class Picture : public Component, public Fadeable {
    PUFF_TYPE(Picture)
public:
    static void describe(Schema<Picture>&) {}
    float alpha() const override { return a; }
    void setAlpha(float v) override { a = v; }
    float a = 1;
};
PUFF_DEFINE(Picture, Component)

}  // namespace

TEST(Tween, MovesOverItsDurationAndCompletesOnce) {
    TweenScene s;
    int done = 0;
    moveTo(s.t, {0, 0, 10}, 0.5f).setEase(Ease::Linear).onComplete([&] { ++done; });
    s.engine.runFrames(15);  // 0.25 s
    EXPECT_NEAR(s.t.position().z, 5, 1e-3f);
    // 45 frames in all, 15 more than the move needs, so a second callback or a step past the end
    // would show.
    s.engine.runFrames(30);
    EXPECT_EQ(s.t.position(), Vec3(0, 0, 10));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(s.tweens.activeCount(), 0u);
}

TEST(Tween, KilledWithItsTargetWithoutTheCallback) {
    TweenScene s;
    int done = 0;
    Tween move = moveTo(s.t, {0, 0, 10}, 0.5f).onComplete([&] { ++done; });
    Sequence seq = sequence();
    SceneObject& other = s.engine.scene().createObject("Other");
    seq.append(scaleTo(other.transform(), 2, 0.2f)).append(moveTo(other.transform(), {1, 1, 1}, 0.2f));
    seq.onComplete([&] { ++done; });
    s.engine.runFrames(10);
    s.engine.scene().destroy(s.coin);
    s.engine.scene().destroy(other);
    // Long past every duration above, so a tween that outlived its target would have fired its
    // callback by now.
    s.engine.runFrames(60);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(move.isComplete());
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(s.tweens.activeCount(), 0u);
}

TEST(Tween, KillByTargetAndKillWithCompletion) {
    TweenScene s;
    int done = 0;
    Picture& pic = s.engine.scene().createObject("Frame").add<Picture>();
    fadeTo(pic, 0, 1).onComplete([&] { ++done; });
    moveTo(s.t, {0, 5, 0}, 1).onComplete([&] { ++done; });
    s.engine.runFrames(6);
    EXPECT_EQ(killTweens(pic.object()), 0);  // the fade is tied to the picture, not its object
    EXPECT_EQ(killTweens(pic), 1);
    SceneObject& badge = s.engine.scene().createObject("Badge");
    Sequence seq = sequence();
    seq.append(scaleTo(badge.transform(), 2, 0.5f)).onComplete([&] { ++done; });
    EXPECT_EQ(killTweens(badge), 1);  // the sequence holding a tween of it
    EXPECT_FALSE(seq.isActive());
    // Killing with completion puts the target on its end value at once and runs the callback,
    // which makes this the only kill that raises done. The move is found through the object,
    // unlike the fade.
    EXPECT_EQ(killTweens(s.coin, true), 1);
    EXPECT_EQ(s.t.position(), Vec3(0, 5, 0));
    EXPECT_EQ(done, 1);
    s.engine.runFrames(60);
    EXPECT_GT(pic.a, 0.5f);  // stayed where it was killed
    EXPECT_EQ(done, 1);
}

TEST(Tween, StartValueIsTakenWhenItStartsPlayingAfterTheDelay) {
    TweenScene s;
    // The delay and the move take 30 frames each. After 45 frames the move is half way from 6,
    // read when the delay ended, to 10: 8. A start value read at creation would give 5.
    Tween move = moveTo(s.t, {10, 0, 0}, 0.5f).setDelay(0.5f).setEase(Ease::Linear);
    s.engine.runFrames(15);
    EXPECT_EQ(s.t.position().x, 0);  // still waiting
    s.t.setPosition({6, 0, 0});      // moved by someone else during the delay
    s.engine.runFrames(30);          // 0.25 s into the move
    EXPECT_NEAR(s.t.position().x, 8, 0.05f);
    s.engine.runFrames(30);
    EXPECT_EQ(s.t.position().x, 10);
    EXPECT_TRUE(move.isComplete());
}

TEST(Tween, SequencePlaysItsStepsInOrderEachFromWhereThePreviousEnded) {
    TweenScene s;
    std::vector<std::string> log;
    Sequence seq = sequence();
    seq.append(moveTo(s.t, {1, 0, 0}, 0.1f).onStart([&] { log.push_back("first"); }))
        .append(moveTo(s.t, {1, 2, 0}, 0.2f).setEase(Ease::Linear).onStart([&] {
            log.push_back("second from " + std::to_string(static_cast<int>(s.t.position().x)));
        }))
        .appendCallback([&] { log.push_back("callback"); })
        .appendInterval(0.1f)
        .append(scaleTo(s.t, 3, 0.1f))
        .join(tweenFloat(0, 1, 0.1f, [&](float) {}).onComplete([&] { log.push_back("joined"); }));
    seq.onComplete([&] { log.push_back("done"); });
    // 0.1 + 0.2 + 0.1 + 0.1: the callback takes no time, and the joined tween runs beside the
    // scale, so it adds nothing.
    EXPECT_NEAR(seq.duration(), 0.5f, 1e-6f);
    s.engine.runFrames(12);  // 0.2 s: half way through the second move
    EXPECT_NEAR(s.t.position().x, 1, 1e-5f);
    EXPECT_NEAR(s.t.position().y, 1, 0.05f);
    s.engine.runFrames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second from 1", "callback", "joined", "done"}));
    EXPECT_EQ(s.t.position(), Vec3(1, 2, 0));
    EXPECT_EQ(s.t.localScale(), Vec3(3));
}

TEST(Tween, SixScaleBounceInOneSequenceTakesTheSumOfItsSteps) {
    TweenScene s;
    const float sizes[] = {0.8f, 1, 0.85f, 1, 0.93f, 1};
    const float times[] = {0.2f, 0.2f, 0.2f, 0.23f, 0.2f, 0.25f};
    Sequence seq = sequence();
    for (int i = 0; i < 6; ++i) seq.append(scaleTo(s.t, sizes[i], times[i]));
    // 1.28 s is 76.8 frames: after 76 the sequence is still active, after 78 it has ended.
    EXPECT_NEAR(seq.duration(), 1.28f, 1e-5f);
    s.engine.runFrames(12);  // end of the first step
    EXPECT_NEAR(s.t.localScale().x, 0.8f, 1e-4f);
    s.engine.runFrames(64);
    EXPECT_TRUE(seq.isActive());
    s.engine.runFrames(2);
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(s.t.localScale(), Vec3(1));
}

TEST(Tween, NewerTweenOfTheSameValueWritesLast) {
    TweenScene s;
    Picture& pic = s.coin.add<Picture>();
    fadeTo(pic, 0, 1).setEase(Ease::Linear);
    s.engine.runFrames(3);
    // The new fade takes its start value in the next frame, after the older one has written 1 -
    // 4/60 = 56/60. Its 0.15 s are 9 frames, of which 6 run.
    fadeTo(pic, 1, 0.15f).setEase(Ease::Linear);
    s.engine.runFrames(6);
    // The older fade still runs (it would be at 0.85) but writes first each frame; the newer
    // one started from 56/60 and is two thirds of the way up.
    EXPECT_NEAR(pic.a, 56.0f / 60 + (4.0f / 60) * (6.0f / 9), 1e-3f);
}

TEST(Tween, GameTimeUnscaledTimeAndLoops) {
    TweenScene s;
    float game = 0, real = 0, yoyo = 0;
    tweenFloat(0, 1, 1, [&](float v) { game = v; }).setEase(Ease::Linear);
    tweenFloat(0, 1, 1, [&](float v) { real = v; }).setEase(Ease::Linear).setUnscaledTime();
    Tween loop = tweenFloat(0, 1, 0.5f, [&](float v) { yoyo = v; }).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    // With the scale at 0 only the unscaled tween advances: 30 frames bring it to 0.5 while the
    // other two stay at their start.
    Time::setScale(0);
    s.engine.runFrames(30);
    EXPECT_EQ(game, 0);
    EXPECT_NEAR(real, 0.5f, 1e-3f);
    Time::setScale(1);
    s.engine.runFrames(45);  // 0.75 s of game time: the yoyo runs back, half way down
    EXPECT_NEAR(yoyo, 0.5f, 1e-3f);
    EXPECT_NEAR(game, 0.75f, 1e-3f);
    EXPECT_TRUE(loop.isActive());
    loop.kill();
    EXPECT_FALSE(loop.isActive());
}

TEST(Tween, UntiedTweensEndWithTheSceneAndNothingRunsWithoutASystem) {
    {
        Engine engine({.scenes = {"Game"}, .seed = 1});
        engine.setSceneLoader([](Scene&, const std::string&, std::string&) { return true; });
        Tweens tweens(engine);
        int calls = 0, tiedCalls = 0;
        SceneObject& keeper = engine.scene().createObject("Keeper");
        // Keeps this object, and the tween tied to it, across the reload; the untied tween ends
        // there. Both have 2 calls before it, then one gains 5 and the other 1.
        keeper.surviveReload();
        tweenFloat(0, 1, 5, [&](float) { ++calls; });
        tweenFloat(0, 1, 5, [&](float) { ++tiedCalls; }).setTarget(&keeper);
        engine.runFrames(2);
        EXPECT_EQ(calls, 2);
        engine.requestLoadScene(0);
        engine.runFrames(5);
        EXPECT_EQ(calls, 3);  // the frame of the reload ran it once more
        EXPECT_EQ(tiedCalls, 7);
    }
    // The first Tweens is gone with its block, so moveTo finds no system: the handle it returns is
    // inactive and the object does not move.
    Engine engine;
    SceneObject& o = engine.scene().createObject("o");
    Tween t = moveTo(o.transform(), {1, 1, 1}, 0.1f);
    engine.runFrames(10);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(o.transform().position(), Vec3(0));
}

TEST(Tween, DelayedCallAndCallbackMakingATween) {
    TweenScene s;
    int fired = 0;
    delayedCall(0.2f, [&] {
        ++fired;
        // Adds a tween from inside a callback the system is running, so the system must cope with
        // new tweens during its own update.
        moveTo(s.t, {0, 1, 0}, 0.1f);
    });
    // 0.2 s is 12 frames: nothing at 11, fired by 13.
    s.engine.runFrames(11);
    EXPECT_EQ(fired, 0);
    s.engine.runFrames(2);
    EXPECT_EQ(fired, 1);
    s.engine.runFrames(10);
    EXPECT_EQ(s.t.position(), Vec3(0, 1, 0));
}
