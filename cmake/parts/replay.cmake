# Replays and the golden runs: the tests run the executable itself on recorded runs.
if(PUFF_TESTS)
  set(PUFF_REPLAY_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/replay/replay_test.cpp)
  puff_test(replay_tests SOURCES ${PUFF_REPLAY_TESTS} DEPS puffshot_platform_core)
  cmake_language(DEFER CALL add_dependencies replay_tests puffshot)
  target_compile_definitions(replay_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")

  # A window run (offscreen) with real SDL clicks, recorded in-process, replayed by the executable.
  puff_test(window_replay_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/replay/window_record_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/tests/render/gl_driver_leaks.cpp
            DEPS puffshot_app SDL2::SDL2)
  cmake_language(DEFER CALL add_dependencies window_replay_tests puffshot)
  target_compile_definitions(window_replay_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")
endif()
