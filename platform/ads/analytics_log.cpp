/*
 * Turns analytics entries into JSON lines and appends them to a file that is opened at the first
 * write. Each write formats the line, keeps it in memory if asked, then opens, appends and
 * flushes. The first failure to open or write ends file output for this object's lifetime.
 */
#include "platform/ads/analytics_log.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"

namespace puff {

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : path_(std::move(file)) {}

AnalyticsLog::~AnalyticsLog() {
    if (file_) std::fclose(file_);
}

std::string AnalyticsLog::format(const AnalyticsEntry& e) {
    // The ordered variant keeps insertion order; the plain json type would sort the keys by name.
    nlohmann::ordered_json j;
    j["kind"] = e.kind;
    if (e.level) j["level"] = *e.level;
    if (e.mission) j["mission"] = *e.mission;
    if (e.name) j["name"] = *e.name;
    if (e.placement) j["placement"] = *e.placement;
    if (e.result) j["result"] = *e.result;
    if (e.params) {
        auto params = nlohmann::ordered_json::object();
        for (const auto& entry : *e.params) std::visit([&](const auto& v) { params[entry.first] = v; }, entry.second);
        j["params"] = std::move(params);
    }
    j["frame"] = e.frame;
    j["gameTime"] = e.gameTime;
    // Placements and names come from authored data: a stray byte that is not UTF-8 must not
    // cost the line.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsLog::open() {
    if (file_) return true;
    // After a failure no new attempt is made, so the error is logged once and not for every event.
    if (failed_ || path_.empty()) return false;
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the open below fails and
    // reports it.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // Append mode with reading, because the last byte is checked below.
    file_ = std::fopen(path_.c_str(), "a+b");
    if (!file_) {
        fail("open", errno);
        return false;
    }
    // A run that died in the middle of a line leaves it unterminated; start on a fresh line
    // so that only that one line is damaged.
    if (std::fseek(file_, 0, SEEK_END) == 0 && std::ftell(file_) > 0 && std::fseek(file_, -1, SEEK_END) == 0 &&
        std::fgetc(file_) != '\n') {
        // C requires a reposition between reading and writing on one stream.
        std::fseek(file_, 0, SEEK_END);
        std::fputc('\n', file_);
    }
    std::fseek(file_, 0, SEEK_END);
    return true;
}

void AnalyticsLog::write(const AnalyticsEntry& entry) {
    std::string line = format(entry);
    // Comes before the open, so lines are kept even with no file or after a failure.
    if (keep_) lines_.push_back(line);
    if (!open()) return;
    line += '\n';
    // Cleared so that an older error is not reported as the cause of this write.
    errno = 0;
    bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
    // The flush stands first so that it runs even after a short write.
    ok = (std::fflush(file_) == 0) && ok;
    if (!ok) {
        // Saved before fclose, which may change errno.
        int err = errno;
        std::fclose(file_);
        file_ = nullptr;
        fail("write", err);
    }
}

void AnalyticsLog::fail(std::string_view what, int err) {
    failed_ = true;
    std::string msg = "analytics: cannot ";
    msg += what;
    msg += " " + path_.string() + ": " + (err ? std::strerror(err) : "unknown error");
    msg += "; analytics lines are no longer saved";
    log::error(msg);
}

}  // namespace puff
