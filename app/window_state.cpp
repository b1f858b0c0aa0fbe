/*
 * Keeps the game window's place between runs. windowStateFile() gives the path that
 * readWindowState() and writeWindowState() work on, and placeWindow() turns the state read,
 * together with the displays' usable areas, into the final rectangle. Reading and writing report
 * failures through a string instead of throwing, so a bad file only costs the remembered place.
 * Positions and sizes describe the drawing area, so the placement adds the title bar's height
 * itself.
 */
#include "app/window_state.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace puffapp {

namespace fs = std::filesystem;

namespace {
constexpr glm::ivec2 kPhone{720, 1280};
constexpr int kTitleBar = 40;  // what a window manager's decoration takes above the drawing area
// Smallest side accepted from the file, and the floor for computed sizes on a tiny display.
constexpr int kMinSide = 180;
}  // namespace

fs::path windowStateFile() {
    // A variable that is set but empty counts as unset, so the next choice is tried.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "puffshot" / "window.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "puffshot" / "window.json";
    return {};
}

std::optional<WindowState> readWindowState(const fs::path& file, std::string& warning) {
    std::error_code ec;
    // With the error code passed in, exists() does not throw; a path that cannot be examined is
    // treated like a missing file, without a warning.
    if (file.empty() || !fs::exists(file, ec)) return std::nullopt;
    std::ifstream in(file);
    if (!in) {
        warning = file.string() + ": cannot open file; the window opens at its default place";
        return std::nullopt;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        WindowState s;
        const auto integer = [&](const char* key) {
            // contains() comes first because operator[] on a const json must not be given a
            // missing key. It is also false for anything but an object, so a file holding just a
            // list ends here too.
            if (!j.contains(key) || !j[key].is_number_integer())
                throw std::runtime_error(std::string("\"") + key + "\" is missing or not a whole number");
            return j[key].get<int>();
        };
        s.size = {integer("width"), integer("height")};
        if (s.size.x < kMinSide || s.size.y < kMinSide || s.size.x > 16384 || s.size.y > 16384)
            throw std::runtime_error("the size " + std::to_string(s.size.x) + "x" + std::to_string(s.size.y) +
                                     " is out of range");
        // One coordinate alone is an error; with neither, the position stays empty and
        // placeWindow() centres the remembered size.
        if (j.contains("x") || j.contains("y")) s.position = glm::ivec2(integer("x"), integer("y"));
        if (j.contains("fullscreen")) {
            if (!j["fullscreen"].is_boolean()) throw std::runtime_error("\"fullscreen\" is not true or false");
            s.fullscreen = j["fullscreen"].get<bool>();
        }
        return s;
    } catch (const std::exception& e) {
        warning = file.string() + ": " + e.what() + "; the window opens at its default place";
        return std::nullopt;
    }
}

bool writeWindowState(const fs::path& file, const WindowState& state, std::string& error) {
    if (file.empty()) {
        error = "no place for window.json (XDG_CONFIG_HOME and HOME are unset)";
        return false;
    }
    std::error_code ec;
    // A failure here is not reported at once: without the folder, opening the temporary file fails
    // and gives the error.
    fs::create_directories(file.parent_path(), ec);
    nlohmann::json j = {{"width", state.size.x}, {"height", state.size.y}, {"fullscreen", state.fullscreen}};
    if (state.position) {
        j["x"] = state.position->x;
        j["y"] = state.position->y;
    }
    // Written beside and renamed over, so a crash never leaves half a file.
    const fs::path temp = file.string() + ".new";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << j.dump(2) << "\n";
        if (!out) {
            error = temp.string() + ": cannot write";
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        error = file.string() + ": cannot write (" + ec.message() + ")";
        // The message is built first, because remove() overwrites the error code.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

glm::ivec4 placeWindow(const std::vector<glm::ivec4>& areas, const std::optional<WindowState>& remembered) {
    // With no display known, a 720x1320 area stands in, which yields exactly 720x1280 at (0, 40).
    const glm::ivec4 primary = areas.empty() ? glm::ivec4(0, 0, kPhone.x, kPhone.y + kTitleBar) : areas.front();
    // Each side shrinks on its own, so the shape may change: 720x1280 on a 1920x1080 area becomes
    // 720x1040.
    const auto fit = [](glm::ivec2 size, const glm::ivec4& area) {
        const glm::ivec2 room(std::max(area.z, kMinSide), std::max(area.w - kTitleBar, kMinSide));
        return glm::min(size, room);
    };
    const auto centred = [](glm::ivec2 size, const glm::ivec4& area) {
        return glm::ivec4(area.x + (area.z - size.x) / 2, area.y + kTitleBar + (area.w - kTitleBar - size.y) / 2,
                          size.x, size.y);
    };
    if (remembered && remembered->size.x > 0 && remembered->size.y > 0) {
        if (remembered->position) {
            const glm::ivec2 p = *remembered->position;
            for (const glm::ivec4& a : areas) {
                // The title bar's middle must be on this display, or the player cannot grab it.
                const int midX = p.x + remembered->size.x / 2;
                if (midX < a.x || midX >= a.x + a.z || p.y < a.y || p.y >= a.y + a.w) continue;
                const glm::ivec2 size = fit(remembered->size, a);
                // A window 720 wide at x = -300 has its middle at 60, so a display starting at 0
                // accepts it and moves it to x = 0.
                const int x = std::clamp(p.x, a.x, a.x + a.z - size.x);
                const int y = std::clamp(p.y, a.y + kTitleBar, std::max(a.y + kTitleBar, a.y + a.w - size.y));
                return {x, y, size.x, size.y};
            }
        }
        return centred(fit(remembered->size, primary), primary);
    }
    // The phone's shape, as tall as the display allows.
    int height = std::min(kPhone.y, primary.w - kTitleBar);
    // A 1920x1080 area gives 1040 high and 585 wide, placed at (667, 40). If the width does not
    // fit, it decides instead: a 500x1000 area gives 500x888.
    int width = height * 9 / 16;
    if (width > primary.z) {
        width = primary.z;
        height = width * 16 / 9;
    }
    return centred({std::max(width, kMinSide), std::max(height, kMinSide)}, primary);
}

}  // namespace puffapp
