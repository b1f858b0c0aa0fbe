# The thirty levels: the generator and the level rules (tools/levelgen), the screenshot check,
# and the tests of the levels, the headless runner and the bot.

# Generator and the game-rule check of level files that `puffshot validate` runs.
add_library(puffshot_levels STATIC
  tools/levelgen/json_layout.cpp tools/levelgen/level_plan.cpp tools/levelgen/level_builder.cpp
  tools/levelgen/level_generate.cpp tools/levelgen/level_check.cpp)
target_include_directories(puffshot_levels PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_levels PUBLIC puffshot_platform_data puffshot_game_enemies puffshot_game_shooting
                      PRIVATE nlohmann_json::nlohmann_json)

add_executable(levelgen tools/levelgen/levelgen_main.cpp)
target_link_libraries(levelgen PRIVATE puffshot_levels puffshot_app)

# shotcheck FILE.png: the CI's test that a screenshot shows a picture.
add_library(puffshot_picture_check STATIC tools/levelgen/picture_check.cpp)
target_include_directories(puffshot_picture_check PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_picture_check PUBLIC PkgConfig::STB)
add_executable(shotcheck tools/levelgen/shotcheck_main.cpp)
target_link_libraries(shotcheck PRIVATE puffshot_picture_check)

file(GLOB PUFF_LEVELS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/levels/*.cpp)
if(PUFF_LEVELS_TESTS)
  puff_test(levels_tests SOURCES ${PUFF_LEVELS_TESTS}
            DEPS puffshot_levels puffshot_app puffshot_picture_check nlohmann_json::nlohmann_json)
endif()

file(GLOB PUFF_AUTOPLAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/autoplay/*.cpp)
if(PUFF_AUTOPLAY_TESTS AND PUFF_TESTS)
  puff_test(autoplay_tests SOURCES ${PUFF_AUTOPLAY_TESTS} DEPS puffshot_app nlohmann_json::nlohmann_json)
  # The end-to-end cases run the executable itself.
  cmake_language(DEFER CALL add_dependencies autoplay_tests puffshot)
  target_compile_definitions(autoplay_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")
endif()

# icongen draws packaging/icons/<size>.png, the icon that is installed in the hicolor theme.
add_executable(icongen tools/icongen/icongen.cpp)
target_link_libraries(icongen PRIVATE puffshot_platform_core PkgConfig::STB)

# author: the authoring tools on level and template files (tools/author).
add_library(puffshot_author STATIC tools/author/author.cpp)
target_include_directories(puffshot_author PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_author PUBLIC nlohmann_json::nlohmann_json)
add_executable(author tools/author/author_main.cpp)
target_link_libraries(author PRIVATE puffshot_author puffshot_levels nlohmann_json::nlohmann_json)
file(GLOB PUFF_AUTHOR_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/author/*.cpp)
if(PUFF_AUTHOR_TESTS AND PUFF_TESTS)
  puff_test(author_tests SOURCES ${PUFF_AUTHOR_TESTS} DEPS puffshot_author nlohmann_json::nlohmann_json)
  cmake_language(DEFER CALL add_dependencies author_tests author)
  target_compile_definitions(author_tests PRIVATE AUTHOR_EXECUTABLE="$<TARGET_FILE:author>")
endif()
