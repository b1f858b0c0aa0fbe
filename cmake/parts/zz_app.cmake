# The executable. Its start-up (asset root, settings, component types) is the library the
# tools and tests share, puffshot_levels_boot, which also brings every game library.
file(GLOB PUFF_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM PUFF_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/setup.cpp ${CMAKE_CURRENT_SOURCE_DIR}/app/registry.cpp)
add_executable(puffshot ${PUFF_APP_SOURCES})
target_include_directories(puffshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot PRIVATE puffshot_levels_boot nlohmann_json::nlohmann_json CLI11::CLI11 SDL2::SDL2)
