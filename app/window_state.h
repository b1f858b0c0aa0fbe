// Where the game window goes and what is remembered of it between runs:
// $XDG_CONFIG_HOME/puffshot/window.json (else ~/.config/puffshot/window.json) holds
// {"x", "y", "width", "height", "fullscreen"}.
#pragma once
#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace puffapp {

struct WindowState {
    std::optional<glm::ivec2> position;  // of the window's drawing area, in desktop pixels
    glm::ivec2 size{0, 0};               // 0 x 0: none remembered
    bool fullscreen = false;
};

// The window.json path; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path windowStateFile();

// Reads the remembered state. A missing file gives nullopt quietly; an unreadable or broken
// one gives nullopt with the file and the reason in `warning`.
std::optional<WindowState> readWindowState(const std::filesystem::path& file, std::string& warning);
// Writes it (making the folder); false with the reason in `error`.
bool writeWindowState(const std::filesystem::path& file, const WindowState& state, std::string& error);

// The window's (x, y, width, height) on a desktop with these usable areas (the first the
// primary display): the remembered place when it still lies on a display (its size shrunk
// to fit that display), else the primary display's usable height at the phone's 9:16, at
// most 720 x 1280, centred. Room is left above for the title bar.
glm::ivec4 placeWindow(const std::vector<glm::ivec4>& usableAreas, const std::optional<WindowState>& remembered);

}  // namespace puffapp
