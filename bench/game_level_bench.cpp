// The game as the headless runs play it: real-time factor of levels 1, 15 and 30 with the
// autoplay bot, the largest level's load, and resident memory over thirty levels in a row.
//   build/game_level_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/game_arena.h"
#include "bench/game_headless.h"
#include "game/run/LevelManager.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"

namespace gamebench {
namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// This thread's processor time: what the frames cost without the waits for the disk (saved
// coins are synced) and for a busy host's other work.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void phaseCounters(benchmark::State& state, const PhaseClock& clock) {
    const double frames = static_cast<double>(std::max(1L, clock.frames()));
    for (int p = 0; p < static_cast<int>(Part::Count); ++p)
        state.counters[std::string(kPartNames[p]) + "_us"] = clock.seconds(static_cast<Part>(p)) / frames * 1e6;
}

// One level from its load to its result, the bot playing; the time is the frames' alone (the
// level's load is in them). bullet_factor: what the real-time factor would be if the frames
// cost nothing but Bullet's own steps.
void BM_HeadlessLevel(benchmark::State& state) {
    double game = 0, wall = 0, bullet = 0;
    long frames = 0;
    for (auto _ : state) {
        HeadlessGame g({.level = static_cast<int>(state.range(0))});
        const auto t0 = Clock::now();
        frames += g.play(1);
        const double w = since(t0);
        state.SetIterationTime(w);
        wall += w;
        if (g.results().empty() || !g.results().back().won) state.SkipWithError("the bot did not win the level");
        if (!g.results().empty()) game += g.results().back().seconds;
        bullet += g.clock().seconds(Part::Simulation);
        phaseCounters(state, g.clock());
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wall > 0 ? game / wall : 0;
    state.counters["bullet_factor"] = bullet > 0 ? game / bullet : 0;
    state.counters["frame_us"] = frames > 0 ? wall / static_cast<double>(frames) * 1e6 : 0;
}
BENCHMARK(BM_HeadlessLevel)->Arg(1)->Arg(15)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Thirty levels in a row as `puffshot --headless --autoplay --levels 30` plays them, in one
// game: the real-time factor of all its frames, the whole tick against Bullet's own steps
// inside it, and each level's cost per game second from its scene's load to its result (the
// win screens between are counted apart), in processor time and wall time. flat_ratio:
// level 30's processor time per game second over level 1's.
//   build/game_level_bench --benchmark_filter=ThirtyLevels
void BM_ThirtyLevels(benchmark::State& state) {
    constexpr int kLevels = 30;
    struct Span {
        double wall = 0, cpu = 0, game = 0, tick = 0, bullet = 0;
    };
    for (auto _ : state) {
        HeadlessGame g({.level = 1});
        std::vector<Span> levels(kLevels);
        Span between, all;
        int frames = 0;
        while (static_cast<int>(g.results().size()) < kLevels && frames++ < 400000) {
            const std::size_t done = g.results().size();
            const double tick0 = g.clock().totalSeconds(), sim0 = g.clock().seconds(Part::Simulation);
            const double game0 = puff::Time::time(), cpu0 = threadCpuSeconds();
            const auto t0 = Clock::now();
            g.frame();
            const Span f{since(t0), threadCpuSeconds() - cpu0, puff::Time::time() - game0,
                         g.clock().totalSeconds() - tick0, g.clock().seconds(Part::Simulation) - sim0};
            // A frame belongs to the level in play from its scene's load until its result.
            Span& to = g.results().size() > done || g.levelSeconds() > 0 ? levels[done] : between;
            for (Span* sp : {&to, &all}) {
                sp->wall += f.wall, sp->cpu += f.cpu, sp->game += f.game;
                sp->tick += f.tick, sp->bullet += f.bullet;
            }
            if (!g.results().empty() && !g.results().back().won) break;
        }
        if (static_cast<int>(g.results().size()) < kLevels || !g.results().back().won) {
            state.SkipWithError("the bot did not win every level");
            return;
        }
        std::fprintf(stderr, "level: processor ms per game second / wall (Bullet's share of the tick)\n");
        for (int i = 0; i < kLevels; ++i) {
            const Span& l = levels[i];
            std::fprintf(stderr, "  %2d: %5.2f/%5.2f (%2.0f%%)%s", i + 1, l.cpu / l.game * 1e3, l.wall / l.game * 1e3,
                         l.bullet / l.tick * 100, i % 5 == 4 ? "\n" : "");
        }
        std::fprintf(stderr, "  between the levels: %.2f/%.2f ms per game second over %.0f game seconds\n",
                     between.cpu / between.game * 1e3, between.wall / between.game * 1e3, between.game);
        state.SetIterationTime(all.wall);
        state.counters["game_s"] = all.game;
        state.counters["realtime_factor"] = all.game / all.wall;
        state.counters["cpu_realtime_factor"] = all.game / all.cpu;
        state.counters["tick_over_bullet"] = all.tick / all.bullet;
        Span play;
        for (const Span& l : levels) play.tick += l.tick, play.bullet += l.bullet;
        state.counters["levels_tick_over_bullet"] = play.tick / play.bullet;
        const double first = levels.front().cpu / levels.front().game, last = levels.back().cpu / levels.back().game;
        state.counters["level1_cpu_ms_per_game_s"] = first * 1e3;
        state.counters["level30_cpu_ms_per_game_s"] = last * 1e3;
        state.counters["flat_ratio"] = last / first;
        phaseCounters(state, g.clock());
    }
}
BENCHMARK(BM_ThirtyLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The level with the most objects once placed.
int largestLevel() {
    static int best = 0;
    if (best) return best;
    initGameData();
    std::size_t most = 0;
    for (int n = 1; n <= 30; ++n) {
        std::string err;
        puff::TemplateRef t = puff::data::loadTemplate("levels/Level" + std::to_string(n), err);
        if (t && t->objectCount() >= most) most = t->objectCount(), best = n;
    }
    puff::data::clearTemplateCache();
    std::fprintf(stderr, "largest level: Level%d (%zu objects in its template)\n", best, most);
    return best;
}

// From LevelManager::Init to the level in place, and to its loaded event (0.1 s of game time
// later: six headless frames). cold: nothing cached (the level file and every template it
// names are read and parsed); parse: the level file again, the templates it names cached;
// cached: the loader places the level template it already holds.
enum class Load { Cold, Parse, Cached };
void BM_LevelLoad(benchmark::State& state) {
    const Load mode = static_cast<Load>(state.range(0));
    const int level = largestLevel();
    HeadlessGame g({.level = level, .autoplay = false, .loadGameScene = false});
    puff::Scene& s = g.engine().scene();
    puff::SceneObject& o = s.createObject("LevelManager");
    o.setActive(false);
    auto& lm = o.add<LevelManager>();
    lm.AutoInit = false;
    o.setActive(true);
    bool loaded = false;
    lm.OnLoaded.add([&loaded] { loaded = true; });
    g.frame();
    const std::size_t baseline = s.roots().size();
    if (mode == Load::Cached) {  // one load first, so the loader holds the template
        lm.Init();
        while (!loaded) g.frame();
    }
    double placedSum = 0, loadedSum = 0;
    long objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (puff::SceneObject* r : s.roots())
            if (r != &o) s.destroy(*r);
        g.frame();
        if (mode == Load::Cold) puff::data::clearTemplateCache();
        if (mode != Load::Cached) lm.OldLoadedLevel = -10;  // not the level it holds: load it
        loaded = false;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        lm.Init();
        while (s.roots().size() <= baseline) g.frame();
        const double placed = since(t0);
        while (!loaded) g.frame();
        const double done = since(t0);
        state.SetIterationTime(placed);
        placedSum += placed;
        loadedSum += done;
        objects = static_cast<long>(s.objects().size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["level"] = level;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["placed_ms"] = placedSum / n * 1e3;
    state.counters["loaded_event_ms"] = loadedSum / n * 1e3;
}
BENCHMARK(BM_LevelLoad)
    ->ArgName("cold0_parse1_cached2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The game scene loaded again, as it is at the start of every level: the scene in play
// unloaded, scenes/Game placed and activated. cold: nothing kept (the scene file and every
// template it names read, parsed and built); kept: the scene built at the first load
// instantiated again.
void BM_GameSceneLoad(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    HeadlessGame g({.level = 1, .autoplay = false});
    puff::Engine& engine = g.engine();
    std::string err;
    for (auto _ : state) {
        if (!kept) puff::data::clearTemplateCache();
        const auto t0 = Clock::now();
        if (!engine.loadScene(0, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        state.SetIterationTime(since(t0));
        g.frame();
    }
    state.counters["objects"] = static_cast<double>(engine.scene().objects().size());
}
BENCHMARK(BM_GameSceneLoad)
    ->ArgName("cold0_kept1")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Levels in a row with the bot, resident memory after each level's result. Run each in a
// process of its own (--benchmark_filter=LevelsInARow/30/0): earlier benchmarks raise the
// high-water mark. Arguments: how many levels, and the level to repeat (0: levels 1, 2, 3...
// as the game plays them, past 30 the templates come round again; n: level n every time, the
// progress set back after each win), which tells a leak from larger levels' larger needs.
void BM_LevelsInARow(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int repeat = static_cast<int>(state.range(1));
    for (auto _ : state) {
        HeadlessGame g({.level = repeat > 0 ? repeat : 1});
        std::vector<Resident> after;
        std::size_t seen = 0;
        const auto t0 = Clock::now();
        int frames = 0;
        while (frames < 400000) {
            g.frame();
            ++frames;
            const auto& r = g.results();
            if (r.size() > seen) {
                seen = r.size();
                after.push_back(residentMemory());
                if (!r.back().won || static_cast<int>(seen) >= count) break;
                if (repeat > 0) GamePrefs::SetCurrentLevel(repeat - 1);  // the same level again
            }
        }
        const double wall = since(t0);
        double game = 0;
        for (const auto& r : g.results()) game += r.seconds;
        if (static_cast<int>(after.size()) < count) {
            state.SkipWithError("the bot lost a level");
            break;
        }
        std::fprintf(stderr, "resident memory after each level (KiB, high-water mark in brackets):\n");
        for (std::size_t i = 0; i < after.size(); ++i)
            std::fprintf(stderr, "  %2zu: %ld (%ld)%s", i + 1, after[i].kib, after[i].peakKib, i % 5 == 4 ? "\n" : "");
        state.counters["rss_first_kib"] = static_cast<double>(after.front().kib);
        state.counters["peak_first_kib"] = static_cast<double>(after.front().peakKib);
        state.counters["rss_last_kib"] = static_cast<double>(after.back().kib);
        state.counters["peak_last_kib"] = static_cast<double>(after.back().peakKib);
        state.counters["peak_growth_kib"] = static_cast<double>(after.back().peakKib - after.front().peakKib);
        if (after.size() >= 30) state.counters["peak_level30_kib"] = static_cast<double>(after[29].peakKib);
        state.counters["realtime_factor"] = game / wall;
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_LevelsInARow)
    ->Args({30, 0})
    ->Args({60, 0})
    ->Args({30, 1})
    ->Args({30, 30})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gamebench

BENCHMARK_MAIN();
