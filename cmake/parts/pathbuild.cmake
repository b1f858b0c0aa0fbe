# The path builders on level files (tools/pathbuild): the arena and roof builders' steps,
# run while a level is made.
add_library(puffshot_pathbuild STATIC tools/pathbuild/path_build.cpp)
target_include_directories(puffshot_pathbuild PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_pathbuild PUBLIC puffshot_game_props PRIVATE puffshot_levels nlohmann_json::nlohmann_json)

add_executable(pathbuild tools/pathbuild/pathbuild_main.cpp)
target_link_libraries(pathbuild PRIVATE puffshot_pathbuild)

file(GLOB PUFF_PATHBUILD_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/pathbuild/*.cpp)
if(PUFF_PATHBUILD_TESTS)
  puff_test(pathbuild_tests SOURCES ${PUFF_PATHBUILD_TESTS}
            DEPS puffshot_pathbuild puffshot_game_props puffshot_platform_route puffshot_platform_prefs
                 SQLite::SQLite3 nlohmann_json::nlohmann_json)
endif()
