puff_library(puffshot_platform_core platform/core DEPS spdlog::spdlog fmt::fmt glm::glm nlohmann_json::nlohmann_json)
puff_library(puffshot_platform_data platform/data DEPS puffshot_platform_core nlohmann_json::nlohmann_json Threads::Threads)
puff_test(data_tests SOURCES tests/data/loader_test.cpp DEPS puffshot_platform_data)
