// analytics.jsonl: one JSON object a line for every SDK call, appended and flushed as it
// happens. Fields, in this order and each only where it applies: kind, level, mission, name,
// placement, result, params, frame, gameTime.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/analytics_params.h"

namespace puff {

struct AnalyticsEntry {
    std::string_view kind;
    std::optional<int> level;
    std::optional<int> mission;
    std::optional<std::string_view> name;
    std::optional<std::string_view> placement;
    std::optional<std::string_view> result;
    const Params* params = nullptr;  // null: no "params" field
    long frame = 0;
    double gameTime = 0;
};

class AnalyticsLog {
public:
    static constexpr const char* fileName = "analytics.jsonl";

    // No file: lines are only formatted (and kept, if asked).
    AnalyticsLog() = default;
    // Appends to `file`, creating it and its folder when missing.
    explicit AnalyticsLog(std::filesystem::path file);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // A failure to open or write reports one error in the engine log and stops file output;
    // the game goes on.
    void write(const AnalyticsEntry& entry);
    static std::string format(const AnalyticsEntry& entry);

    const std::filesystem::path& path() const { return path_; }
    bool failed() const { return failed_; }

    // Keeps every line written from now on in memory (for tests of game code).
    void keepLines(bool keep) { keep_ = keep; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    [[nodiscard]] bool open();
    void fail(std::string_view what, int err);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool keep_ = false;
    std::vector<std::string> lines_;
};

}  // namespace puff
