# balance (tools/balance): plays the levels with the bot at a few skills and writes
# docs/balance.md; the table code is a library its tests share.
add_library(puffshot_balance STATIC tools/balance/balance_table.cpp)
target_include_directories(puffshot_balance PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(balance tools/balance/balance_main.cpp)
target_link_libraries(balance PRIVATE puffshot_balance puffshot_platform_core CLI11::CLI11 Threads::Threads)
add_dependencies(balance puffshot)

file(GLOB PUFF_BALANCE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/balance/*.cpp)
if(PUFF_BALANCE_TESTS)
  puff_test(balance_tests SOURCES ${PUFF_BALANCE_TESTS} DEPS puffshot_balance)
endif()
