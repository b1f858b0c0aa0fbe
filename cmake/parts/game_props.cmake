# Destructible props and the blast.
file(GLOB PUFF_GAME_PROPS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_props/*.cpp)
if(PUFF_GAME_PROPS_TESTS)
  puff_test(game_props_tests SOURCES ${PUFF_GAME_PROPS_TESTS}
            DEPS puffshot_game_props puffshot_platform_data puffshot_platform_prefs SQLite::SQLite3)
endif()
