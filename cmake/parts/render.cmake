# Window, OpenGL scene renderer, Dear ImGui drawing layer, meshes, materials and particles.
puff_library(puffshot_platform_render platform/render
  DEPS SDL2::SDL2 OpenGL::GL PkgConfig::IMGUI PkgConfig::STB glm::glm puffshot_platform_core)

puff_test(render_tests
  SOURCES
    tests/render/mesh_test.cpp
    tests/render/material_test.cpp
    tests/render/particle_test.cpp
    tests/render/camera_test.cpp
    tests/render/render_offscreen_test.cpp
    tests/render/ui_cover_test.cpp
    tests/render/gl_driver_leaks.cpp
  DEPS puffshot_platform_render)

puff_bench(render_bench SOURCES bench/render_bench.cpp DEPS puffshot_platform_render)
