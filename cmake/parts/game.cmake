# The game's behaviours, one library per subsystem folder. The run controller and the
# analytics bridge call each other, so those two libraries link both ways.
puff_library(puffshot_game_services game/services DEPS puffshot_platform_core puffshot_platform_ads puffshot_platform_ui puffshot_game_storage)
puff_library(puffshot_game_run game/run DEPS puffshot_platform_core puffshot_platform_data puffshot_platform_ads
             puffshot_platform_ui puffshot_platform_input puffshot_game_storage puffshot_game_services)
target_link_libraries(puffshot_game_services PUBLIC puffshot_game_run)

puff_test(run_tests SOURCES tests/run/run_spine_test.cpp DEPS puffshot_game_run nlohmann_json::nlohmann_json)
