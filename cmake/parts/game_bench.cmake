# Benchmarks of the whole game: the heaviest arena's frame against a bare Bullet world of the
# same bodies, how the frame grows with the number of enemies, level loading and the headless
# real-time factor. They build the app's systems and registry, so they link what the app links.
set(PUFF_GAME_BENCH_LIBS
  puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
  puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
  puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
  puffshot_platform_render puffshot_platform_haptics
  puffshot_game_storage puffshot_game_run puffshot_game_services puffshot_game_route puffshot_game_shooting
  puffshot_game_shop puffshot_game_enemies puffshot_game_rewards puffshot_game_ui
  nlohmann_json::nlohmann_json)
set(PUFF_GAME_BENCH_APP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/app/registry.cpp ${CMAKE_CURRENT_SOURCE_DIR}/app/game_systems.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/setup.cpp)
set(PUFF_GAME_BENCH_COMMON
  bench/game_arena.cpp bench/game_bare_world.cpp bench/game_phase_clock.cpp ${PUFF_GAME_BENCH_APP_SOURCES})

puff_bench(game_bench SOURCES bench/game_bench.cpp ${PUFF_GAME_BENCH_COMMON} DEPS ${PUFF_GAME_BENCH_LIBS})
if(TARGET game_bench)
  target_include_directories(game_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()

# A fixed number of arena frames for instruction counts under callgrind.
puff_bench(game_profile SOURCES bench/game_profile.cpp ${PUFF_GAME_BENCH_COMMON} DEPS ${PUFF_GAME_BENCH_LIBS})
if(TARGET game_profile)
  target_include_directories(game_profile PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()
puff_bench(game_dbg_tmp SOURCES bench/game_dbg_tmp.cpp ${PUFF_GAME_BENCH_COMMON} DEPS ${PUFF_GAME_BENCH_LIBS})
target_include_directories(game_dbg_tmp PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
