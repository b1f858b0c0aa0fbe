# Touches, mouse and screen (SDL events mapped in one source file), and the retained widget
# tree with its pointer event system.
puff_library(puffshot_platform_input platform/input DEPS puffshot_platform_core)
target_link_libraries(puffshot_platform_input PRIVATE SDL2::SDL2)

puff_library(puffshot_platform_ui platform/ui DEPS puffshot_platform_core puffshot_platform_input puffshot_platform_audio)

file(GLOB PUFF_INPUT_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/input/*.cpp)
puff_test(input_tests SOURCES ${PUFF_INPUT_TESTS} DEPS puffshot_platform_input SDL2::SDL2)

file(GLOB PUFF_UI_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ui/*.cpp)
if(PUFF_UI_TESTS)
  puff_test(ui_tests SOURCES ${PUFF_UI_TESTS} DEPS puffshot_platform_ui)
endif()

puff_bench(ui_bench SOURCES bench/ui_bench.cpp DEPS puffshot_platform_ui)
