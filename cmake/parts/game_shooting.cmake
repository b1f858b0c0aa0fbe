# Shooting: aiming and firing, the syringe projectile, the damage sources and the splitting
# volume. The skin catalogue and the skin setter (game/shop) arm the shooter, and the shooter
# asks the setter at start, so the two libraries link both ways.
puff_library(puffshot_game_shooting game/shooting
  DEPS puffshot_platform_core puffshot_platform_physics puffshot_platform_anim puffshot_platform_camera
       puffshot_platform_input puffshot_platform_ui puffshot_platform_render puffshot_game_run)
puff_library(puffshot_game_shop game/shop
  DEPS puffshot_platform_core puffshot_platform_data puffshot_platform_render puffshot_game_storage puffshot_game_run)
target_link_libraries(puffshot_game_shooting PUBLIC puffshot_game_shop)
target_link_libraries(puffshot_game_shop PUBLIC puffshot_game_shooting)

file(GLOB PUFF_GAME_SHOOTING_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_shooting/*.cpp)
if(PUFF_GAME_SHOOTING_TESTS)
  puff_test(game_shooting_tests SOURCES ${PUFF_GAME_SHOOTING_TESTS}
            DEPS puffshot_game_shooting puffshot_game_shop puffshot_platform_data puffshot_platform_prefs)
endif()
