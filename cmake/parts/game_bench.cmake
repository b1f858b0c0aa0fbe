# Benchmarks of the whole game: the heaviest arena's frame against a bare Bullet world of the
# same bodies, how the frame grows with the number of enemies, level loading, the headless
# real-time factor and memory over thirty levels. They build the app's systems, registry and
# bot, so they link what the app links.
if(PUFF_BENCH)
  add_library(puffshot_game_bench_common STATIC
    bench/game_arena.cpp bench/game_bare_world.cpp bench/game_phase_clock.cpp bench/game_headless.cpp
    app/registry.cpp app/game_systems.cpp app/setup.cpp app/autoplay.cpp app/headless_runner.cpp)
  target_include_directories(puffshot_game_bench_common PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(puffshot_game_bench_common PUBLIC
    puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
    puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
    puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
    puffshot_platform_render puffshot_platform_haptics
    puffshot_game_storage puffshot_game_run puffshot_game_services puffshot_game_route puffshot_game_shooting
    puffshot_game_shop puffshot_game_enemies puffshot_game_rewards puffshot_game_ui
    nlohmann_json::nlohmann_json)
endif()

puff_bench(game_bench SOURCES bench/game_bench.cpp DEPS puffshot_game_bench_common)
puff_bench(game_level_bench SOURCES bench/game_level_bench.cpp DEPS puffshot_game_bench_common)
# A fixed number of arena frames for instruction counts under callgrind.
puff_bench(game_profile SOURCES bench/game_profile.cpp DEPS puffshot_game_bench_common)
