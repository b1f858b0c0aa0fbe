# The camera rig: follows the route follower, frames arenas, switches cameras, slow motion.
file(GLOB PUFF_GAME_CAMERA_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_camera/*.cpp)
puff_test(game_camera_tests SOURCES ${PUFF_GAME_CAMERA_TESTS}
          DEPS puffshot_game_camera puffshot_game_route puffshot_platform_camera puffshot_platform_route)
