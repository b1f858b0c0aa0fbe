# Saved progress: the persisted key-value store, and the tests of the game's tamper-evident
# record on it (game/storage).
puff_library(puffshot_platform_prefs platform/prefs DEPS puffshot_platform_core SQLite::SQLite3)

file(GLOB PUFF_PREFS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/prefs/*.cpp)
puff_test(prefs_tests SOURCES ${PUFF_PREFS_TESTS} DEPS puffshot_platform_prefs SQLite::SQLite3)

file(GLOB PUFF_STORAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/storage/*.cpp)
puff_test(storage_tests SOURCES ${PUFF_STORAGE_TESTS}
          DEPS puffshot_game_storage SQLite::SQLite3 nlohmann_json::nlohmann_json)

puff_bench(prefs_bench SOURCES bench/prefs_bench.cpp DEPS puffshot_game_storage)
