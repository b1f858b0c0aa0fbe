# The executable; every library is linked here.
file(GLOB PUFF_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
add_executable(puffshot ${PUFF_APP_SOURCES})
target_include_directories(puffshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot PRIVATE
  puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
  puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
  puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
  puffshot_platform_render puffshot_platform_haptics
  puffshot_game_storage puffshot_game_run puffshot_game_services puffshot_game_route puffshot_game_shooting
  puffshot_game_shop puffshot_game_enemies puffshot_game_rewards puffshot_game_ui
  nlohmann_json::nlohmann_json CLI11::CLI11 SDL2::SDL2)

