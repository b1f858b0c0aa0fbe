// Shared helpers of the ads tests: a scratch data directory, a fake game clock and reading
// analytics.jsonl back.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace puff::test {

// A fresh directory for the running test, removed again afterwards.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() / ("puff_ads_" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        std::filesystem::remove(path.parent_path(), ec);  // only once empty
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

inline std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<nlohmann::ordered_json> readJson(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& line : readLines(file)) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

// Frame and game time as the engine would report them; the game time stands still while
// the time scale is 0.
struct FakeGameClock {
    long frame = 0;
    double gameTime = 0;
    std::pair<long, double> operator()() const { return {frame, gameTime}; }
};

}  // namespace puff::test
