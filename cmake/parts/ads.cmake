# The ads and analytics SDK interface and its stand-in.
puff_library(puffshot_platform_ads platform/ads DEPS puffshot_platform_core)
target_link_libraries(puffshot_platform_ads PRIVATE nlohmann_json::nlohmann_json)

puff_test(ads_tests
  SOURCES
    tests/ads/stand_in_ads_test.cpp
    tests/ads/stand_in_overlay_test.cpp
    tests/ads/analytics_log_test.cpp
    tests/ads/stand_in_settings_test.cpp
  DEPS puffshot_platform_ads nlohmann_json::nlohmann_json)
