# The thirty levels: the generator and the level rules (tools/levelgen), the headless runner
# and the autoplay bot (app/), the screenshot check, and their tests.

# Generator and the game-rule check of level files that `puffshot validate` runs.
add_library(puffshot_levels STATIC
  tools/levelgen/json_layout.cpp tools/levelgen/level_plan.cpp tools/levelgen/level_builder.cpp
  tools/levelgen/level_generate.cpp tools/levelgen/level_check.cpp)
target_include_directories(puffshot_levels PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_levels PUBLIC puffshot_platform_data puffshot_game_enemies puffshot_game_shooting
                      PRIVATE nlohmann_json::nlohmann_json)

# The start-up every command of the game shares (asset root, settings, component types), for
# the tools and tests that load the game's data as the executable does.
set(PUFF_LEVELS_GAME_LIBS
  puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
  puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
  puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
  puffshot_platform_render puffshot_platform_haptics
  puffshot_game_storage puffshot_game_run puffshot_game_services puffshot_game_route puffshot_game_shooting
  puffshot_game_shop puffshot_game_enemies puffshot_game_rewards puffshot_game_ui)
add_library(puffshot_levels_boot STATIC app/setup.cpp app/registry.cpp)
target_include_directories(puffshot_levels_boot PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_levels_boot PUBLIC ${PUFF_LEVELS_GAME_LIBS} PRIVATE nlohmann_json::nlohmann_json)

add_executable(levelgen tools/levelgen/levelgen_main.cpp)
target_link_libraries(levelgen PRIVATE puffshot_levels puffshot_levels_boot)

# shotcheck FILE.png: the CI's test that a screenshot shows a picture.
add_library(puffshot_picture_check STATIC tools/levelgen/picture_check.cpp)
target_include_directories(puffshot_picture_check PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_picture_check PUBLIC PkgConfig::STB)
add_executable(shotcheck tools/levelgen/shotcheck_main.cpp)
target_link_libraries(shotcheck PRIVATE puffshot_picture_check)

# The bot and the level watcher, for tests that play in-process (the executable compiles the
# same files through its app/ glob).
add_library(puffshot_autoplay STATIC app/autoplay.cpp app/headless_runner.cpp app/game_systems.cpp)
target_include_directories(puffshot_autoplay PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_autoplay PUBLIC puffshot_levels_boot)

# The executable's validator runs the level rules.
cmake_language(DEFER CALL target_link_libraries puffshot PRIVATE puffshot_levels)

file(GLOB PUFF_LEVELS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/levels/*.cpp)
if(PUFF_LEVELS_TESTS)
  puff_test(levels_tests SOURCES ${PUFF_LEVELS_TESTS}
            DEPS puffshot_levels puffshot_levels_boot puffshot_picture_check nlohmann_json::nlohmann_json)
endif()

file(GLOB PUFF_AUTOPLAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/autoplay/*.cpp)
if(PUFF_AUTOPLAY_TESTS)
  puff_test(autoplay_tests SOURCES ${PUFF_AUTOPLAY_TESTS} DEPS puffshot_autoplay nlohmann_json::nlohmann_json)
  # The end-to-end cases run the executable itself.
  cmake_language(DEFER CALL add_dependencies autoplay_tests puffshot)
  target_compile_definitions(autoplay_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")
endif()
