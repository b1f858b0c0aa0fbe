# The look: colour schemes, Util.Gradient and the small runtime helpers.
file(GLOB PUFF_GAME_LOOK_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_look/*.cpp)
puff_test(game_look_tests SOURCES ${PUFF_GAME_LOOK_TESTS} DEPS puffshot_game_look puffshot_platform_render)
