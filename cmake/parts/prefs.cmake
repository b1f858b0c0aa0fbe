# Saved progress: the persisted key-value store and the game's tamper-evident record on it.
puff_library(puffshot_platform_prefs platform/prefs DEPS puffshot_platform_core SQLite::SQLite3)
puff_library(puffshot_game_storage game/storage DEPS puffshot_platform_prefs OpenSSL::Crypto)
target_link_libraries(puffshot_game_storage PRIVATE nlohmann_json::nlohmann_json)

file(GLOB PUFF_PREFS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/prefs/*.cpp)
puff_test(prefs_tests SOURCES ${PUFF_PREFS_TESTS} DEPS puffshot_platform_prefs SQLite::SQLite3)

file(GLOB PUFF_STORAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/storage/*.cpp)
puff_test(storage_tests SOURCES ${PUFF_STORAGE_TESTS}
          DEPS puffshot_game_storage SQLite::SQLite3 nlohmann_json::nlohmann_json)

puff_bench(prefs_bench SOURCES bench/prefs_bench.cpp DEPS puffshot_game_storage)
