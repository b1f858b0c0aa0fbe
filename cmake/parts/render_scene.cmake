# Scene-side rendering: renderer components, the render system that draws the scene, the UI
# draw list and the ads overlay (app/window_loop.cpp opens the window with it).
target_link_libraries(puffshot_platform_render
  PUBLIC puffshot_platform_data puffshot_platform_ui puffshot_platform_input puffshot_platform_camera puffshot_platform_anim
         puffshot_platform_ads
  PRIVATE nlohmann_json::nlohmann_json)

file(GLOB PUFF_RENDER_SCENE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/render_scene/*.cpp)
puff_test(render_scene_tests
  SOURCES ${PUFF_RENDER_SCENE_TESTS} tests/render/gl_driver_leaks.cpp
  DEPS puffshot_platform_render puffshot_platform_anim SDL2::SDL2)

puff_bench(render_scene_bench SOURCES bench/render_scene_bench.cpp DEPS puffshot_platform_render)
