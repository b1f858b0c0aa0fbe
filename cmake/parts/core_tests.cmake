# Tests and benchmarks of the engine core: lifecycle, frame order, time, scheduler, routines,
# destruction, reload, copying, events, determinism and maths, on small scenes built in code.
file(GLOB PUFF_CORE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/core/*.cpp)
puff_test(core_tests SOURCES ${PUFF_CORE_TESTS} DEPS puffshot_platform_core)

puff_bench(core_bench SOURCES bench/core_bench.cpp DEPS puffshot_platform_core)
