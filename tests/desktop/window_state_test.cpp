// Where the window opens and what window.json keeps: the phone's shape inside the usable area
// of the display (so a 1080-pixel-tall screen shows the whole window), a remembered place
// only while it is still on a display, and a broken file ignored with a warning that names it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/window_state.h"

namespace fs = std::filesystem;
using puffapp::placeWindow;
using puffapp::WindowState;

namespace {

// One expected placement. `areas` holds the usable rectangle of each display with the primary
// first, and an empty list stands for no display reported.
struct Place {
    const char* what;
    std::vector<glm::ivec4> areas;
    // Left empty when there is nothing remembered, so the default size and position are computed.
    std::optional<WindowState> remembered;
    // Packed like the areas: x and y are the top left corner, z the width and w the height.
    glm::ivec4 want;
};

// Gives each test an empty folder of its own. The process id in the name keeps test processes
// running at the same time apart.
class WindowFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("puffshot-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& text) {
        const fs::path f = dir / "window.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(f) << text;
        return f;
    }
    fs::path dir;
};

}  // namespace

TEST(WindowPlace, OpensInsideTheUsableAreaAndKeepsARememberedPlaceOnlyOnADisplay) {
    const glm::ivec4 fullHd{0, 0, 1920, 1050};  // a 1920x1080 screen less a 30-pixel panel
    const glm::ivec4 second{1920, 0, 1280, 1024};
    // The figures follow from a 40-pixel title bar. On fullHd 1050 - 40 leaves 1010 of height,
    // 1010 * 9 / 16 gives a width of 568, and (1920 - 568) / 2 gives x = 676. Centring also
    // happens below the bar: 40 + (1010 - 800) / 2 = 145. The place at y = -80 is expected back
    // centred in both directions, at 760 and 195, with only its size kept.
    const std::vector<Place> cases = {
        {"1080p: as tall as fits below the title bar, 9:16, centred", {fullHd}, {}, {676, 40, 568, 1010}},
        {"a tall display: the phone's own size", {{0, 0, 1600, 2560}}, {}, {440, 660, 720, 1280}},
        {"no display reported: the phone's size", {}, {}, {0, 40, 720, 1280}},
        {"remembered, on the primary",
         {fullHd},
         WindowState{glm::ivec2(100, 60), {400, 700}, false},
         {100, 60, 400, 700}},
        {"remembered on the second display",
         {fullHd, second},
         WindowState{glm::ivec2(2000, 100), {500, 800}, false},
         {2000, 100, 500, 800}},
        {"the second display is gone: centred on the primary",
         {fullHd},
         WindowState{glm::ivec2(2000, 100), {500, 800}, false},
         {710, 145, 500, 800}},
        {"remembered taller than the display: shrunk to fit",
         {fullHd},
         WindowState{glm::ivec2(10, 50), {600, 1400}, false},
         {10, 40, 600, 1010}},
        {"remembered above the top: moved down under the title bar",
         {fullHd},
         WindowState{glm::ivec2(100, -80), {400, 700}, false},
         {760, 195, 400, 700}},
    };
    for (const Place& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::ivec4 got = placeWindow(c.areas, c.remembered);
        EXPECT_EQ(got, c.want) << got.x << "," << got.y << " " << got.z << "x" << got.w;
        for (const glm::ivec4& a : c.areas) {
            // Checks only the display whose horizontal span holds the window's left edge. The span
            // is half open, so x = 1920 belongs to the second display and not to the first.
            if (got.x < a.x || got.x >= a.x + a.z) continue;
            EXPECT_GE(got.y, a.y + 40) << "the title bar is off the top";
            EXPECT_LE(got.y + got.w, a.y + a.w) << "the bottom is cut off";
        }
    }
}

TEST_F(WindowFile, KeepsPlaceSizeAndFullscreenAndIgnoresABrokenFileWithAWarning) {
    std::string warning;
    EXPECT_FALSE(puffapp::readWindowState(dir / "none.json", warning));
    EXPECT_EQ(warning, "") << "a first run has no file and nothing to warn about";

    // The folder "sub" does not exist yet, so writing has to create it.
    const fs::path f = dir / "sub" / "window.json";
    std::string error;
    // A negative x is a valid place, as on a display left of the primary, and has to survive the
    // round trip.
    ASSERT_TRUE(puffapp::writeWindowState(f, {glm::ivec2(-300, 25), {480, 850}, true}, error)) << error;
    const auto back = puffapp::readWindowState(f, warning);
    ASSERT_TRUE(back) << warning;
    EXPECT_EQ(back->position, glm::ivec2(-300, 25));
    EXPECT_EQ(back->size, glm::ivec2(480, 850));
    EXPECT_TRUE(back->fullscreen);
    // No file with the ".new" suffix may stay beside the finished one.
    EXPECT_FALSE(fs::exists(f.string() + ".new"));

    // In order: cut-off JSON, a root that is no object, a width of the wrong type, a width too
    // small, x without y, and a fullscreen that is a number instead of a boolean.
    for (const char* broken : {"{\"width\": 400, \"height\"", "[]", "{\"width\": \"wide\", \"height\": 700}",
                               "{\"width\": 20, \"height\": 700}", "{\"width\": 400, \"height\": 700, \"x\": 5}",
                               "{\"width\": 400, \"height\": 700, \"fullscreen\": 1}"}) {
        SCOPED_TRACE(broken);
        // Every round writes to the same path, so a warning left from the round before would
        // satisfy the search below.
        warning.clear();
        const fs::path bad = write(broken);
        EXPECT_FALSE(puffapp::readWindowState(bad, warning));
        EXPECT_NE(warning.find(bad.string()), std::string::npos) << warning;
    }
}
