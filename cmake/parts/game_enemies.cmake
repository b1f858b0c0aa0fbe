# Enemies and damage (body parts, bodies, visuals, behaviour, roster), and the player's
# health with the damage overlay and the lose panel, which the enemies attack.
file(GLOB PUFF_GAME_ENEMIES_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_enemies/*.cpp)
if(PUFF_GAME_ENEMIES_TESTS)
  puff_test(game_enemies_tests SOURCES ${PUFF_GAME_ENEMIES_TESTS}
            DEPS puffshot_game_enemies puffshot_platform_data puffshot_platform_prefs SQLite::SQLite3)
endif()

file(GLOB PUFF_GAME_PLAYER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_player/*.cpp)
if(PUFF_GAME_PLAYER_TESTS)
  puff_test(game_player_tests SOURCES ${PUFF_GAME_PLAYER_TESTS}
            DEPS puffshot_game_enemies puffshot_game_player puffshot_game_run puffshot_game_route
                 puffshot_game_rewards puffshot_platform_prefs SQLite::SQLite3)
endif()
