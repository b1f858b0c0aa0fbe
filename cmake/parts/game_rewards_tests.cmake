# The win panel's payout (multiplier bar, coin flight), which reports to analytics, pulses
# the haptics and flies coins with tweens.

file(GLOB PUFF_GAME_REWARDS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/game_rewards/*.cpp)
if(PUFF_GAME_REWARDS_TESTS)
  puff_test(game_rewards_tests SOURCES ${PUFF_GAME_REWARDS_TESTS}
            DEPS puffshot_game_rewards puffshot_game_services puffshot_platform_tween puffshot_platform_prefs
                 puffshot_platform_ads SQLite::SQLite3)
endif()
