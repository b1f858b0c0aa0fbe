# The executable on hostile or unlucky input (tests/reliability): these cases run it.
file(GLOB PUFF_RELIABILITY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/reliability/*.cpp)
if(PUFF_RELIABILITY_TESTS AND PUFF_TESTS)
  puff_test(reliability_tests SOURCES ${PUFF_RELIABILITY_TESTS} DEPS puffshot_app)
  cmake_language(DEFER CALL add_dependencies reliability_tests puffshot)
  target_compile_definitions(reliability_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")
endif()
