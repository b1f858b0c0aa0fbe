# The shop screen as the player uses it (taps on the real template), the page scroller, the
# entry button, and purchases that survive a killed game.
file(GLOB PUFF_GAME_SHOP_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_shop/*.cpp)
if(PUFF_GAME_SHOP_TESTS)
  puff_test(game_shop_tests SOURCES ${PUFF_GAME_SHOP_TESTS}
            DEPS puffshot_game_shop puffshot_game_powerups puffshot_game_rewards puffshot_game_services puffshot_platform_tween
                 puffshot_platform_prefs puffshot_platform_ads puffshot_platform_data puffshot_platform_physics SQLite::SQLite3)
endif()
