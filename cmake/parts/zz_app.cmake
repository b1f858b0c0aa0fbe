# The executable; every library is linked here.
file(GLOB PUFF_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
add_executable(puffshot ${PUFF_APP_SOURCES})
target_include_directories(puffshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot PRIVATE puffshot_platform_core puffshot_platform_data puffshot_game_storage puffshot_game_run puffshot_game_services puffshot_platform_ads nlohmann_json::nlohmann_json CLI11::CLI11)
