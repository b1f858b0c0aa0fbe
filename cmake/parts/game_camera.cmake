# The camera rig: behaviours in game/run (picked up by the run library's folder) that read
# the route follower, route paths and the cameras.
target_link_libraries(puffshot_game_run PUBLIC puffshot_platform_camera puffshot_platform_route puffshot_game_route)

# The rig reads the route follower, so the route area must be configured with it.
function(puff_game_camera_check)
  if(NOT TARGET puffshot_game_route OR NOT TARGET puffshot_platform_camera)
    message(FATAL_ERROR "game_camera needs the game_route and motion areas (add them to PUFF_ONLY_PARTS)")
  endif()
endfunction()
cmake_language(DEFER CALL puff_game_camera_check)

file(GLOB PUFF_GAME_CAMERA_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_camera/*.cpp)
puff_test(game_camera_tests SOURCES ${PUFF_GAME_CAMERA_TESTS}
          DEPS puffshot_game_run puffshot_game_route puffshot_platform_camera puffshot_platform_route)
