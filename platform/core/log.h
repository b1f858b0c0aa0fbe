// The engine log: info, warning and error lines on spdlog. Tests can capture the
// lines written since they asked, to check what the game reported.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace puff::log {

enum class Level { Debug, Info, Warning, Error, Off };

void debug(std::string_view msg);
void info(std::string_view msg);
void warn(std::string_view msg);
void error(std::string_view msg);

void setLevel(Level level);
Level level();
// Parses "debug", "info", "warning"/"warn", "error", "off"; false on anything else.
[[nodiscard]] bool parseLevel(std::string_view text, Level& out);

struct Line {
    Level level;
    std::string text;
};

// Keeps every line written from now on (also those below the print level) until stopped.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text, Level level) const;
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    friend void write(Level, std::string_view);
    std::vector<Line> lines_;
    Capture* previous_ = nullptr;
};

void write(Level level, std::string_view msg);

}  // namespace puff::log
