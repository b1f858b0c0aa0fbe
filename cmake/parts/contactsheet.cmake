# contactsheet (tools/contactsheet): one level played by the bot, drawn offscreen on a few
# frames and tiled into a PNG for the README; the tiling is a library its tests share.
add_library(puffshot_contactsheet STATIC tools/contactsheet/sheet.cpp)
target_include_directories(puffshot_contactsheet PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(contactsheet tools/contactsheet/contactsheet_main.cpp)
target_link_libraries(contactsheet PRIVATE puffshot_contactsheet puffshot_app CLI11::CLI11 PkgConfig::STB)

file(GLOB PUFF_CONTACTSHEET_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/contactsheet/*.cpp)
if(PUFF_CONTACTSHEET_TESTS)
  puff_test(contactsheet_tests SOURCES ${PUFF_CONTACTSHEET_TESTS} DEPS puffshot_contactsheet)
endif()
