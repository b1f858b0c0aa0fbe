// The game's frame in its heaviest arena, split by engine phase, against a bare Bullet world
// holding the same bodies: the real one (the game scene with its HUD and the largest level,
// the player at its first arena, all of that arena's enemies walking and attacking, 30
// syringes in flight), and arenas built from the enemy templates alone with 5, 10, 20 and 80
// enemies walking at once, to see how the cost grows.
//
// Every frame is 0.02 s of game time, so it holds exactly one physics tick and compares
// one for one with a bare step. Run with --benchmark_repetitions and read the medians:
//   build/game_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game_arena.h"
#include "bench/game_bare_world.h"
#include "bench/game_headless.h"
#include "game/enemies/Enemy.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace gamebench {
namespace {

// More enemies walking at once than any arena of the thirty levels holds (four at most).
constexpr int kHeaviestArena = 10;
constexpr int kSyringes = 30;

void phaseCounters(benchmark::State& state, const PhaseClock& clock) {
    const double frames = static_cast<double>(std::max(1L, clock.frames()));
    for (int p = 0; p < static_cast<int>(Part::Count); ++p)
        state.counters[std::string(kPartNames[p]) + "_us"] = clock.seconds(static_cast<Part>(p)) / frames * 1e6;
    state.counters["ticks_per_frame"] = static_cast<double>(clock.physicsTicks()) / frames;
}

void worldCounters(benchmark::State& state, Arena& arena) {
    const auto st = arena.world().stats();
    state.counters["objects"] = static_cast<double>(st.collisionObjects);
    state.counters["bodies"] = static_cast<double>(st.bodies);
    state.counters["joints"] = static_cast<double>(st.joints);
    state.counters["walking"] = arena.enemiesWalking();
    state.counters["flying"] = arena.syringesFlying();
}

// A game frame and a bare step in turns, every iteration; sets the game, bare and ratio
// counters and returns the game frame's seconds.
template <class Frame>
double inTurns(benchmark::State& state, Frame&& frame, BareWorld& bare) {
    using Clock = std::chrono::steady_clock;
    double game = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame();
        const auto t1 = Clock::now();
        bare.tick();
        const auto t2 = Clock::now();
        game += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["game_us"] = game / n * 1e6;
    state.counters["bare_us"] = floor / n * 1e6;
    state.counters["ratio"] = floor > 0 ? game / floor : 0;
    return game / n;
}

// The whole frame through the engine, split by phase.
void BM_ArenaFrame(benchmark::State& state) {
    Arena arena({.enemies = static_cast<int>(state.range(0)), .syringes = kSyringes});
    for (auto _ : state) arena.frame();
    phaseCounters(state, arena.clock());
    worldCounters(state, arena);
}
BENCHMARK(BM_ArenaFrame)->Arg(kHeaviestArena)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same bodies in a bare Bullet world, one step per iteration.
void BM_BareStep(benchmark::State& state) {
    Arena arena({.enemies = static_cast<int>(state.range(0)), .syringes = kSyringes});
    BareWorld bare(arena.world(), arena.bareSetup());
    for (int i = 0; i < 20; ++i) bare.tick();
    for (auto _ : state) bare.tick();
    state.counters["objects"] = bare.collisionObjects();
    state.counters["bodies"] = bare.dynamicBodies();
    state.counters["joints"] = bare.constraints();
    state.counters["manifolds"] = bare.touchingManifolds();
}
BENCHMARK(BM_BareStep)->Arg(kHeaviestArena)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Game frame and bare step in turns, so that the machine's load hits both alike; the
// iteration time is the pair, the counters split it and give the ratio.
void BM_ArenaAgainstBare(benchmark::State& state) {
    Arena arena({.enemies = static_cast<int>(state.range(0)), .syringes = kSyringes});
    BareWorld bare(arena.world(), arena.bareSetup());
    for (int i = 0; i < 20; ++i) {
        arena.frame();
        bare.tick();
    }
    arena.clock().reset();
    const double game = inTurns(
        state, [&] { arena.frame(); }, bare);
    state.counters["per_enemy_us"] = game * 1e6 / static_cast<double>(state.range(0));
    phaseCounters(state, arena.clock());
    worldCounters(state, arena);
}
BENCHMARK(BM_ArenaAgainstBare)
    ->Arg(kHeaviestArena)
    ->Arg(5)
    ->Arg(20)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The heaviest arena of the thirty levels: level 30's first arena (four enemies; those of the
// later arenas are not active yet). The bot starts the run and never throws; the player's
// health is topped up every frame so that the enemies keep on attacking.
constexpr int kHeaviestLevel = 30;

void BM_LevelArenaAgainstBare(benchmark::State& state) {
    HeadlessGame g({.level = kHeaviestLevel, .botFires = false});
    puff::Engine& e = g.engine();
    enterFirstArena(g, kSyringes);
    auto walking = [&e] { return enemiesWalking(e); };
    BareSetup setup = bareSetupOf(e.scene());
    addVolley(e.scene(), setup);
    BareWorld bare(*puff::PhysicsWorld::instance(), setup);
    for (int i = 0; i < 20; ++i) bare.tick();
    g.clock().reset();
    inTurns(
        state, [&] { g.frame(0.02); }, bare);
    phaseCounters(state, g.clock());
    const auto st = puff::PhysicsWorld::instance()->stats();
    state.counters["objects"] = static_cast<double>(st.collisionObjects);
    state.counters["bodies"] = static_cast<double>(st.bodies);
    state.counters["joints"] = static_cast<double>(st.joints);
    state.counters["walking"] = walking();
    state.counters["enemies"] = static_cast<double>(e.scene().findAll<Enemy>().size());
    state.counters["flying"] = syringesFlying(e.scene());
}
BENCHMARK(BM_LevelArenaAgainstBare)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace gamebench

BENCHMARK_MAIN();
