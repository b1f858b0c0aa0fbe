# Shooting: aiming and firing, the syringe projectile, the damage sources and the splitting
# volume, armed from the skin catalogue (game/shop).
file(GLOB PUFF_GAME_SHOOTING_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_shooting/*.cpp)
if(PUFF_GAME_SHOOTING_TESTS)
  puff_test(game_shooting_tests SOURCES ${PUFF_GAME_SHOOTING_TESTS}
            DEPS puffshot_game_shooting puffshot_game_shop puffshot_game_powerups puffshot_platform_data puffshot_platform_prefs)
endif()
