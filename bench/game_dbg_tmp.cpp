#include <cstdio>
#include "bench/game_arena.h"
#include "platform/core/engine.h"
int main() {
    gamebench::Arena arena({.enemies = 10, .syringes = 30});
    std::printf("behaviours %zu objects %zu\n", arena.engine().scene().behaviourCount(), arena.engine().scene().objects().size());
}
