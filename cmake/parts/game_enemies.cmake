# Enemies and damage (body parts, bodies, visuals, behaviour, roster), the player's health
# with the damage overlay and the lose panel (in game/run), and the run's coin counters
# (game/rewards). Enemies pay into the counters and hurt the player; the player finishes the
# route's arena on a revive; so these libraries link each other.
puff_library(puffshot_game_rewards game/rewards
  DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_ui puffshot_game_storage)
puff_library(puffshot_game_enemies game/enemies
  DEPS puffshot_platform_core puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim
       puffshot_platform_render puffshot_platform_ui puffshot_game_route puffshot_game_shooting puffshot_game_run
       puffshot_game_rewards)
target_link_libraries(puffshot_game_run PUBLIC puffshot_platform_anim puffshot_platform_ui puffshot_game_route)

file(GLOB PUFF_GAME_ENEMIES_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_enemies/*.cpp)
if(PUFF_GAME_ENEMIES_TESTS)
  puff_test(game_enemies_tests SOURCES ${PUFF_GAME_ENEMIES_TESTS}
            DEPS puffshot_game_enemies puffshot_platform_data puffshot_platform_prefs SQLite::SQLite3)
endif()

file(GLOB PUFF_GAME_PLAYER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_player/*.cpp)
if(PUFF_GAME_PLAYER_TESTS)
  puff_test(game_player_tests SOURCES ${PUFF_GAME_PLAYER_TESTS}
            DEPS puffshot_game_enemies puffshot_game_run puffshot_game_route puffshot_game_rewards puffshot_platform_prefs
                 SQLite::SQLite3)
endif()
