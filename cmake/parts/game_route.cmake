# The route follower, arenas and their objectives.
file(GLOB PUFF_GAME_ROUTE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_route/*.cpp)
if(PUFF_GAME_ROUTE_TESTS)
  puff_test(game_route_tests SOURCES ${PUFF_GAME_ROUTE_TESTS}
            DEPS puffshot_game_route puffshot_platform_data SQLite::SQLite3 nlohmann_json::nlohmann_json)
endif()
