# Fuzz targets for what the game reads from outside: data files, settings.json and the
# saved store. With clang (-DPUFF_FUZZ=ON, the default in the sanitizer build) each is a
# libFuzzer executable, fuzz_<name>, run by scripts/fuzz. In every build the same target is
# also linked to a small driver that replays files, and a test replays the seed corpus (the
# shipped files, the golden replays) and every kept finding (tests/fuzz/regressions/<name>/).
set(PUFF_FUZZ_NAMES data_loader settings prefs_store replay_reader)
set(PUFF_FUZZ_DEPS_data_loader puffshot_app)
set(PUFF_FUZZ_DEPS_settings puffshot_game_storage puffshot_platform_ads puffshot_platform_physics)
set(PUFF_FUZZ_DEPS_prefs_store puffshot_game_storage)
set(PUFF_FUZZ_DEPS_replay_reader puffshot_app)
set(PUFF_FUZZ_SEEDS_data_loader assets/scenes assets/levels assets/templates assets/data)
set(PUFF_FUZZ_SEEDS_settings assets/settings.json)
set(PUFF_FUZZ_SEEDS_prefs_store)
set(PUFF_FUZZ_SEEDS_replay_reader tests/golden)

# The readers under test get libFuzzer's coverage hooks (every library of the tree would
# be slower to test, and clang 14 cannot instrument some of the coroutine code).
function(puff_fuzz_instrument)
  foreach(lib puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
              puffshot_platform_physics puffshot_game_storage)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  # Of the app, only the replay reader.
  set_property(SOURCE app/replay.cpp TARGET_DIRECTORY puffshot_app APPEND PROPERTY COMPILE_OPTIONS
               -fsanitize=fuzzer-no-link)
endfunction()
if(PUFF_FUZZ)
  cmake_language(DEFER CALL puff_fuzz_instrument)
endif()

foreach(name ${PUFF_FUZZ_NAMES})
  add_executable(fuzz_replay_${name} tests/fuzz/fuzz_${name}.cpp tests/fuzz/replay_main.cpp)
  target_link_libraries(fuzz_replay_${name} PRIVATE ${PUFF_FUZZ_DEPS_${name}} nlohmann_json::nlohmann_json)
  set(seeds)
  foreach(s ${PUFF_FUZZ_SEEDS_${name}})
    list(APPEND seeds ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  add_test(NAME fuzz_regressions_${name}
           COMMAND fuzz_replay_${name} ${seeds} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/regressions/${name}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(PUFF_FUZZ)
    add_executable(fuzz_${name} tests/fuzz/fuzz_${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${PUFF_FUZZ_DEPS_${name}} nlohmann_json::nlohmann_json)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
