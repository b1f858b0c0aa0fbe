// A fixed amount of arena work for instruction counts: builds the arena, then runs a given
// number of frames (or bare steps) with callgrind's instrumentation on only for those.
//   valgrind --tool=callgrind --instr-atstart=no build/game_profile [frames] [enemies] [bare]
// enemies 0: level 30's first arena in the game scene (see game_bench's level arena).
// Without valgrind it prints the wall time per frame.
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/game_arena.h"
#include "bench/game_bare_world.h"
#include "bench/game_headless.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
    const int enemies = argc > 2 ? std::atoi(argv[2]) : 10;
    const bool bare = argc > 3 && std::strcmp(argv[3], "bare") == 0;
    std::unique_ptr<gamebench::Arena> arena;
    std::unique_ptr<gamebench::HeadlessGame> level;
    gamebench::BareSetup setup;
    if (enemies > 0) {
        arena = std::make_unique<gamebench::Arena>(gamebench::ArenaOptions{.enemies = enemies, .syringes = 30});
        setup = arena->bareSetup();
    } else {
        level =
            std::make_unique<gamebench::HeadlessGame>(gamebench::HeadlessGameOptions{.level = 30, .botFires = false});
        gamebench::enterFirstArena(*level, 30);
        setup = gamebench::bareSetupOf(level->engine().scene());
        gamebench::addVolley(level->engine().scene(), setup);
    }
    auto frame = [&] {
        if (arena) arena->frame();
        else level->frame(0.02);
    };
    gamebench::BareWorld* floor = bare ? new gamebench::BareWorld(*puff::PhysicsWorld::instance(), setup) : nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        if (floor) floor->tick();
        else frame();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d %s with %d enemies: %.1f us each\n", frames, bare ? "bare steps" : "frames", enemies,
                s / frames * 1e6);
    const auto st = puff::PhysicsWorld::instance()->stats();
    std::printf("game world: %zu objects, %zu bodies, %zu joints, %zu touching pairs\n", st.collisionObjects, st.bodies,
                st.joints, st.touchingPairs);
    if (floor)
        std::printf("bare world: %d objects, %d dynamic bodies, %d joints, %d touching manifolds\n",
                    floor->collisionObjects(), floor->dynamicBodies(), floor->constraints(),
                    floor->touchingManifolds());
    delete floor;
    return 0;
}
