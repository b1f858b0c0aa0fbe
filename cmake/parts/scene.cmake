# The game scene (assets/scenes/Game.json) and its UI templates, loaded as the executable
# loads them: the app's type registration and platform systems are compiled into the test.
puff_test(scene_tests
  SOURCES tests/scene/game_scene_test.cpp app/registry.cpp app/setup.cpp app/game_systems.cpp
  DEPS puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
       puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
       puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
       puffshot_platform_render puffshot_platform_haptics
       puffshot_game_storage puffshot_game_run puffshot_game_services puffshot_game_route puffshot_game_shooting
       puffshot_game_shop puffshot_game_enemies puffshot_game_rewards puffshot_game_ui
       nlohmann_json::nlohmann_json)
target_include_directories(scene_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
