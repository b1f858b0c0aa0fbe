# The game's behaviours: one library per subsystem folder, listed from the bottom layer up.
# Each library links only layers below it; where a lower layer must reach a higher one, it
# calls through a hook slot that the higher one fills (ServicesHooks, RunHooks,
# ShootingHooks). docs/architecture.md shows the order; tests/architecture holds every
# include to it.
puff_library(puffshot_game_storage game/storage DEPS puffshot_platform_core puffshot_platform_prefs)
target_link_libraries(puffshot_game_storage PRIVATE nlohmann_json::nlohmann_json)

puff_library(puffshot_game_services game/services
  DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_ui puffshot_game_storage)

puff_library(puffshot_game_run game/run
  DEPS puffshot_platform_core puffshot_platform_data puffshot_platform_ads puffshot_platform_input
       puffshot_platform_ui puffshot_game_storage puffshot_game_services)

puff_library(puffshot_game_shooting game/shooting
  DEPS puffshot_platform_core puffshot_platform_physics puffshot_platform_anim puffshot_platform_camera
       puffshot_platform_input puffshot_platform_ui puffshot_platform_render puffshot_game_run)

puff_library(puffshot_game_route game/route
  DEPS puffshot_platform_core puffshot_platform_route puffshot_platform_ads puffshot_platform_anim
       puffshot_platform_physics puffshot_platform_ui puffshot_game_storage puffshot_game_services
       puffshot_game_run puffshot_game_shooting)

puff_library(puffshot_game_camera game/camera
  DEPS puffshot_platform_core puffshot_platform_camera puffshot_platform_route puffshot_game_shooting
       puffshot_game_route)

puff_library(puffshot_game_player game/player
  DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_anim puffshot_platform_ui
       puffshot_game_services puffshot_game_run puffshot_game_route)

puff_library(puffshot_game_ui game/ui
  DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_input puffshot_platform_ui
       puffshot_platform_haptics puffshot_game_storage puffshot_game_run puffshot_game_shooting)

puff_library(puffshot_game_rewards game/rewards
  DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_ui puffshot_platform_tween
       puffshot_game_storage puffshot_game_services puffshot_game_run puffshot_game_ui)

# The skin catalogue and setter, and the shop screen (its rare page pays coins through the
# rewards' coin flight; epic items switch their badge with the rewards' advertisement switch).
puff_library(puffshot_game_shop game/shop
  DEPS puffshot_platform_core puffshot_platform_data puffshot_platform_render puffshot_platform_ads
       puffshot_platform_anim puffshot_platform_ui puffshot_game_storage puffshot_game_services
       puffshot_game_run puffshot_game_shooting puffshot_game_rewards)

puff_library(puffshot_game_enemies game/enemies
  DEPS puffshot_platform_core puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim
       puffshot_platform_render puffshot_platform_ui puffshot_game_shooting puffshot_game_route
       puffshot_game_player puffshot_game_rewards)

puff_library(puffshot_game_props game/props
  DEPS puffshot_platform_core puffshot_platform_physics puffshot_platform_render puffshot_game_shooting
       puffshot_game_route puffshot_game_rewards puffshot_game_enemies)

puff_library(puffshot_game_powerups game/powerups
  DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_anim puffshot_platform_physics
       puffshot_platform_render puffshot_platform_tween puffshot_platform_ui puffshot_game_storage
       puffshot_game_services puffshot_game_shooting puffshot_game_shop puffshot_game_rewards
       puffshot_game_enemies puffshot_game_props)

puff_library(puffshot_game_look game/look
  DEPS puffshot_platform_core puffshot_platform_render puffshot_platform_ui puffshot_game_enemies)

# Every game library, for the app and the tools that register all of them.
set(PUFF_GAME_LIBS
  puffshot_game_storage puffshot_game_services puffshot_game_run puffshot_game_shooting
  puffshot_game_route puffshot_game_camera puffshot_game_player puffshot_game_ui puffshot_game_rewards
  puffshot_game_shop puffshot_game_enemies puffshot_game_props puffshot_game_powerups puffshot_game_look)

puff_test(run_tests SOURCES tests/run/run_spine_test.cpp DEPS puffshot_game_run nlohmann_json::nlohmann_json)
