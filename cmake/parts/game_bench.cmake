# Benchmarks of the whole game: the heaviest arena's frame against a bare Bullet world of the
# same bodies, how the frame grows with the number of enemies, level loading, the headless
# real-time factor and memory over thirty levels. They run the app's systems, registry and
# bot.
if(PUFF_BENCH)
  add_library(puffshot_game_bench_common STATIC
    bench/game_arena.cpp bench/game_bare_world.cpp bench/game_phase_clock.cpp bench/game_headless.cpp)
  target_include_directories(puffshot_game_bench_common PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(puffshot_game_bench_common PUBLIC puffshot_app nlohmann_json::nlohmann_json)
endif()

puff_bench(game_bench SOURCES bench/game_bench.cpp DEPS puffshot_game_bench_common)
puff_bench(game_level_bench SOURCES bench/game_level_bench.cpp DEPS puffshot_game_bench_common)
# A fixed number of arena frames for instruction counts under callgrind.
puff_bench(game_profile SOURCES bench/game_profile.cpp DEPS puffshot_game_bench_common)
puff_bench(game_census SOURCES bench/game_census.cpp DEPS puffshot_game_bench_common)
