# The app: start-up (asset root, settings, component types), the platform systems of a game
# scene, the headless runner, the window loop, the bot and the commands, built once as a
# library that the executable, the tools, the tests and the benchmarks share. Only main.cpp,
# which parses the command line, is the executable's own.
file(GLOB PUFF_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM PUFF_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
add_library(puffshot_app STATIC ${PUFF_APP_SOURCES})
target_include_directories(puffshot_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_app
  PUBLIC puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
         puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
         puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
         puffshot_platform_render puffshot_platform_haptics ${PUFF_GAME_LIBS} puffshot_levels
  PRIVATE nlohmann_json::nlohmann_json SDL2::SDL2)

add_executable(puffshot app/main.cpp)
target_link_libraries(puffshot PRIVATE puffshot_app CLI11::CLI11)
