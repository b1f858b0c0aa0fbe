# Physics on Bullet and the active ragdoll on top of it.
puff_library(puffshot_platform_physics platform/physics DEPS puffshot_platform_core PkgConfig::BULLET)
target_link_libraries(puffshot_platform_physics PRIVATE nlohmann_json::nlohmann_json)
puff_library(puffshot_platform_ragdoll platform/ragdoll DEPS puffshot_platform_physics)

file(GLOB PUFF_PHYSICS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/physics/*.cpp)
puff_test(physics_tests SOURCES ${PUFF_PHYSICS_TESTS} DEPS puffshot_platform_physics nlohmann_json::nlohmann_json)

file(GLOB PUFF_RAGDOLL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ragdoll/*.cpp)
puff_test(ragdoll_tests SOURCES ${PUFF_RAGDOLL_TESTS} DEPS puffshot_platform_ragdoll)

puff_bench(physics_bench SOURCES bench/physics_bench.cpp DEPS puffshot_platform_ragdoll)
