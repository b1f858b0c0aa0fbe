# Power-ups: the offer screen, the rocket, TNT and soska projectiles, the arm rig.
file(GLOB PUFF_GAME_POWERUPS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_powerups/*.cpp)
if(PUFF_GAME_POWERUPS_TESTS)
  puff_test(game_powerups_tests SOURCES ${PUFF_GAME_POWERUPS_TESTS}
            DEPS puffshot_game_powerups puffshot_platform_data puffshot_platform_prefs SQLite::SQLite3)
endif()
