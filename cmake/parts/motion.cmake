# Motion: the animator (clips, events, blend shapes, IK), route paths and the path follower,
# tweens and cameras. All of it is maths on the engine core; nothing here links the renderer.
puff_library(puffshot_platform_anim platform/anim DEPS puffshot_platform_core)
puff_library(puffshot_platform_route platform/route DEPS puffshot_platform_core)
puff_library(puffshot_platform_tween platform/tween DEPS puffshot_platform_core)
puff_library(puffshot_platform_camera platform/camera DEPS puffshot_platform_core)

file(GLOB PUFF_ANIM_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/anim/*.cpp)
puff_test(anim_tests SOURCES ${PUFF_ANIM_TESTS} DEPS puffshot_platform_anim)

file(GLOB PUFF_ROUTE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/route/*.cpp)
puff_test(route_tests SOURCES ${PUFF_ROUTE_TESTS} DEPS puffshot_platform_route)

file(GLOB PUFF_TWEEN_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tween/*.cpp)
puff_test(tween_tests SOURCES ${PUFF_TWEEN_TESTS} DEPS puffshot_platform_tween)

file(GLOB PUFF_CAMERA_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/camera/*.cpp)
puff_test(camera_tests SOURCES ${PUFF_CAMERA_TESTS} DEPS puffshot_platform_camera)
