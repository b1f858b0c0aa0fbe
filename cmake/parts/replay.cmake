# Replays and the golden runs: the tests run the executable itself on recorded runs.
file(GLOB PUFF_REPLAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/replay/*.cpp)
if(PUFF_REPLAY_TESTS)
  puff_test(replay_tests SOURCES ${PUFF_REPLAY_TESTS} DEPS puffshot_platform_core)
  cmake_language(DEFER CALL add_dependencies replay_tests puffshot)
  target_compile_definitions(replay_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")
endif()
