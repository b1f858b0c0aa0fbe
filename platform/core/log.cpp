/*
 * Passes each message to the current Capture, then prints it to stderr if its level reaches the
 * process-wide threshold. The level helpers all go through write. Captures form a stack linked by
 * previous_, so they must end in the reverse order of their creation.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace puff::log {
namespace {
Level g_level = Level::Info;
Capture* g_capture = nullptr;

spdlog::logger& logger() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto lg = std::make_shared<spdlog::logger>("puffshot", sink);
        lg->set_pattern("[%l] %v");
        // The logger itself lets every level through, which leaves g_level as the one print
        // filter.
        lg->set_level(spdlog::level::trace);
        return lg;
    }();
    return *l;
}
}  // namespace

void write(Level level, std::string_view msg) {
    // Stored before the level check, so debug lines are kept even at the Info threshold. An outer
    // capture misses lines written while an inner one is current.
    if (g_capture) g_capture->lines_.push_back({level, std::string(msg)});
    if (level < g_level || level == Level::Off) return;
    switch (level) {
        // The message goes in as an argument, not as the format string, so braces in it print
        // unchanged.
        case Level::Debug: logger().debug("{}", msg); break;
        case Level::Info: logger().info("{}", msg); break;
        case Level::Warning: logger().warn("{}", msg); break;
        case Level::Error: logger().error("{}", msg); break;
        case Level::Off: break;
    }
}

void debug(std::string_view msg) { write(Level::Debug, msg); }
void info(std::string_view msg) { write(Level::Info, msg); }
void warn(std::string_view msg) { write(Level::Warning, msg); }
void error(std::string_view msg) { write(Level::Error, msg); }

void setLevel(Level level) { g_level = level; }
Level level() { return g_level; }

bool parseLevel(std::string_view t, Level& out) {
    if (t == "debug") out = Level::Debug;
    else if (t == "info") out = Level::Info;
    else if (t == "warning" || t == "warn") out = Level::Warning;
    else if (t == "error") out = Level::Error;
    else if (t == "off") out = Level::Off;
    else return false;
    return true;
}

Capture::Capture() : previous_(g_capture) { g_capture = this; }
Capture::~Capture() { g_capture = previous_; }

bool Capture::contains(std::string_view text, Level lvl) const {
    for (auto& l : lines_)
        if (l.level == lvl && l.text.find(text) != std::string::npos) return true;
    return false;
}
bool Capture::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace puff::log
