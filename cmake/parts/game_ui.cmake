# Haptics (SDL rumble, else a log line), and the game's settings panel with the haptic pulse.
puff_library(puffshot_platform_haptics platform/haptics DEPS puffshot_platform_core)
target_link_libraries(puffshot_platform_haptics PRIVATE SDL2::SDL2)

file(GLOB PUFF_HAPTICS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/haptics/*.cpp)
puff_test(haptics_tests SOURCES ${PUFF_HAPTICS_TESTS} DEPS puffshot_platform_haptics)

file(GLOB PUFF_GAME_SETTINGS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_settings/*.cpp)
puff_test(game_settings_tests SOURCES ${PUFF_GAME_SETTINGS_TESTS}
          DEPS puffshot_game_ui puffshot_game_run puffshot_platform_haptics SQLite::SQLite3)
