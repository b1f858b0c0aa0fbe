# The route follower, arenas and their objectives.
puff_library(puffshot_game_route game/route
  DEPS puffshot_platform_core puffshot_platform_route puffshot_platform_ads puffshot_platform_anim
       puffshot_platform_physics puffshot_platform_ui puffshot_game_shooting puffshot_game_run puffshot_game_services puffshot_game_storage)

file(GLOB PUFF_GAME_ROUTE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_route/*.cpp)
if(PUFF_GAME_ROUTE_TESTS)
  puff_test(game_route_tests SOURCES ${PUFF_GAME_ROUTE_TESTS}
            DEPS puffshot_game_route puffshot_platform_data SQLite::SQLite3 nlohmann_json::nlohmann_json)
endif()
