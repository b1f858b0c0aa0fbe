/*
 * Drives particle systems by hand in steps of 0.02 s and checks counts, positions and how often
 * billboards are built. Each test starts from the settings in steady(), changes what it needs, and
 * calls play() before run(), as a system that was not played has nothing alive. The last test
 * hands a running effect to a keeper and lets its owner go.
 */
#include "platform/render/detached_particles.h"
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace puff {
namespace {

constexpr float Step = 0.02f;

void run(ParticleSystem& p, float seconds) {
    // Rounds to the nearest count: 0.3 / 0.02 may come out just under 15 in floats, and plain
    // truncation would lose a step.
    const int steps = static_cast<int>(seconds / Step + 0.5f);
    for (int i = 0; i < steps; ++i) p.simulate(Step);
}

ParticleSettings steady() {
    ParticleSettings s;
    s.emissionRate = 50.0f;
    s.burstCount = 5;
    // Particles outlive the one-second runs by far and have no jitter, so a count is just the
    // burst plus rate times time.
    s.lifetime = 10.0f;
    s.lifetimeJitter = 0.0f;
    s.duration = 100.0f;
    return s;
}

TEST(ParticleSystem, BurstThenEmissionRateAndSimulationSpeed) {
    ParticleSystem p(steady());
    EXPECT_FALSE(p.isAlive());
    p.play();
    EXPECT_EQ(p.particleCount(), 5u);
    run(p, 1.0f);
    // 5 from the burst + 50 × 1 s = 55; the slack of one covers a particle still owed at the last
    // step. At double speed below it is 5 + 100 = 105.
    EXPECT_NEAR(static_cast<double>(p.particleCount()), 55.0, 1.0);
    p.simulate(0.0f);  // a paused game changes nothing
    EXPECT_NEAR(static_cast<double>(p.particleCount()), 55.0, 1.0);

    ParticleSystem fast(steady());
    fast.setSimulationSpeed(2.0f);
    fast.play();
    run(fast, 1.0f);
    EXPECT_NEAR(static_cast<double>(fast.particleCount()), 105.0, 1.0);
    EXPECT_EQ(fast.billboards().size(), fast.particleCount());
}

// Headless nothing asks for the billboards: they are never built. Drawn, every frame that
// moved the particles builds them once, as they are now.
TEST(ParticleSystem, BillboardsAreBuiltOnlyWhenAskedForAfterAChange) {
    ParticleSystem p(steady());
    p.play();
    run(p, 1.0f);
    EXPECT_EQ(p.billboardBuilds(), 0);
    ASSERT_EQ(p.billboards().size(), p.particleCount());
    EXPECT_EQ(p.billboardBuilds(), 1);
    const glm::vec3 before = p.billboards()[0].position;
    p.drawItem();
    EXPECT_EQ(p.billboardBuilds(), 1) << "nothing changed";
    p.simulate(Step);
    EXPECT_EQ(p.drawItem().billboards.size(), p.particleCount());
    EXPECT_EQ(p.billboardBuilds(), 2);
    EXPECT_NE(p.billboards()[0].position, before) << "the drawn particles moved";
    p.stop(true);
    EXPECT_TRUE(p.billboards().empty());
}

TEST(ParticleSystem, StopLetsParticlesFinishAndNonLoopingEnds) {
    ParticleSettings s = steady();
    s.lifetime = 0.5f;
    ParticleSystem p(s);
    p.play();
    run(p, 0.3f);
    p.stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.isAlive());
    const size_t out = p.particleCount();
    run(p, 0.1f);
    EXPECT_LE(p.particleCount(), out);
    // By the end of this run 0.6 s have passed since stop(), more than the 0.5 s lifetime, so even
    // the newest particle is gone.
    run(p, 0.5f);
    EXPECT_FALSE(p.isAlive());

    s.looping = false;
    s.duration = 0.2f;
    ParticleSystem once(s);
    once.play();
    run(once, 0.3f);
    EXPECT_FALSE(once.isPlaying());
    run(once, 1.0f);
    EXPECT_EQ(once.particleCount(), 0u);
}

TEST(ParticleSystem, LoopingBurstsEachCycleAndCapsCount) {
    ParticleSettings s = steady();
    s.emissionRate = 0.0f;
    s.burstCount = 10;
    s.duration = 0.5f;
    s.maxParticles = 25;
    ParticleSystem p(s);
    p.play();
    // Bursts fall at 0, 0.5 and 1.0 s and would make 30; the cap holds 25. The extra 0.04 s keeps
    // float rounding from missing the third.
    run(p, 1.04f);  // two more cycles started
    EXPECT_EQ(p.particleCount(), 25u);
}

TEST(ParticleSystem, HugeRatesAndBurstsFillUpToTheCapAndReturn) {
    // A rate so large that subtracting 1 from the owed count no longer changes it, and a
    // burst of two billion: each frame still ends, with the effect full.
    ParticleSettings s = steady();
    s.emissionRate = 1e30f;
    s.burstCount = 2000000000;
    s.maxParticles = 300;
    ParticleSystem p(s);
    p.play();
    EXPECT_EQ(p.particleCount(), 300u);
    run(p, 0.1f);
    EXPECT_EQ(p.particleCount(), 300u);
    p.stop(true);
    p.play();
    // One step as long as the 10 s lifetime may end particles within itself, so only the upper
    // bound is checked.
    p.simulate(10.0f);
    EXPECT_LE(p.particleCount(), 300u);
}

TEST(ParticleSystem, WorldSpaceGravityAndDeterminism) {
    ParticleSettings s = steady();
    s.burstCount = 1;
    s.emissionRate = 0.0f;
    s.startSpeed = 0.0f;
    s.gravityModifier = 1.0f;
    s.startSize = 1.0f;
    s.endSize = 1.0f;
    ParticleSystem p(s);
    p.setEmitter(glm::translate(glm::mat4(1.0f), {2, 10, 0}));
    p.play();
    p.setEmitter(glm::translate(glm::mat4(1.0f), {50, 0, 0}));  // moving the emitter leaves it be
    run(p, 1.0f);
    ASSERT_EQ(p.particleCount(), 1u);
    const glm::vec3 pos = p.billboards()[0].position;
    EXPECT_NEAR(pos.x, 2.0f, 1e-5f);
    // Free fall gives 4.905 in one second. Stepping speed and position by 0.02 s can stray from
    // that by about 9.81 × 0.02 / 2 = 0.098, inside the tolerance.
    EXPECT_NEAR(pos.y, 10.0f - 0.5f * 9.81f, 0.15f);

    ParticleSettings spray = steady();
    spray.seed = 42;
    ParticleSystem a(spray), b(spray);
    a.play();
    b.play();
    run(a, 0.5f);
    run(b, 0.5f);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    // Same seed and same steps, so positions must match exactly, not just nearly.
    for (size_t i = 0; i < a.particleCount(); ++i) EXPECT_EQ(a.billboards()[i].position, b.billboards()[i].position);
}

TEST(ParticleSystem, EmitsFromGivenPoints) {
    ParticleSettings s = steady();
    s.startSpeed = 0.0f;
    s.burstCount = 20;
    ParticleSystem p(s);
    p.setEmitPoints({{5, 0, 0}, {-5, 0, 0}});
    p.play();
    for (const Billboard& b : p.billboards()) EXPECT_NEAR(std::abs(b.position.x), 5.0f, 1e-6f);
}

TEST(DetachedParticles, OutlivesTheOwnerUntilTheLastParticle) {
    ParticleSettings s = steady();
    s.lifetime = 0.4f;
    auto effect = std::make_shared<ParticleSystem>(s);
    effect->play();
    run(*effect, 0.2f);

    DetachedParticles keeper;
    keeper.adopt(effect);
    effect.reset();  // the owner is gone
    ASSERT_EQ(keeper.size(), 1u);
    std::vector<ParticleDraw> draws;
    keeper.collect(draws);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].billboards.empty());

    // 0.6 s outlasts the 0.4 s lifetime. The settings would emit for 100 s, so the keeper can only
    // empty if adopted effects stop making new particles.
    for (int i = 0; i < 30; ++i) keeper.simulate(Step);
    EXPECT_EQ(keeper.size(), 0u);
    keeper.adopt(std::make_shared<ParticleSystem>(s));  // nothing alive: not kept
    EXPECT_EQ(keeper.size(), 0u);
}

}  // namespace
}  // namespace puff
