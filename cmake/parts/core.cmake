puff_library(puffshot_platform_core platform/core DEPS spdlog::spdlog fmt::fmt glm::glm)
