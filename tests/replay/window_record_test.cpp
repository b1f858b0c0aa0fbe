// A run in a real (offscreen) window, played with real SDL mouse clicks pushed through SDL's
// own event queue, recorded with --record, replays headless to the same level lines and state
// hash.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/options.h"
#include "tests/render/gl_driver_leaks.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;

namespace {

void pushClick(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = 0;  // the mouse itself, not a touch
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) e.button.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
}

std::string lastLine(const std::string& text) {
    std::stringstream ss(text);
    std::string last;
    for (std::string l; std::getline(ss, l);)
        if (!l.empty()) last = l;
    return last;
}

TEST(WindowRecording, RealClicksInAWindowReplayHeadlessToTheSameHash) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "3", 0);  // Mesa's software renderer: the machine is shared
    const fs::path dir = fs::temp_directory_path() / ("puffshot-window-replay-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct RemoveDir {  // on every way out, failed assertions included
        fs::path p;
        ~RemoveDir() { fs::remove_all(p); }
    } removeDir{dir};

    puffapp::Options o;
    o.executable = PUFFSHOT_EXECUTABLE;
    o.seed = 5;
    o.dataDir = (dir / "data").string();
    o.record = (dir / "window.replay").string();
    o.screenshot = (dir / "last.png").string();  // a hidden window drawn as fast as it goes
    o.frames = 320;
    o.trace = (dir / "trace.jsonl").string();
    o.logLevel = "warning";
    int clicks = 0;
    o.beforeWindowEvents = [&clicks](int frame) {
        // The window is open by the first frame: from then on the GL driver's own allocations
        // are told from ours.
        if (frame == 0) puff::test::pinLoadedLibraries();
        // A press to start the ride, then a click every 20 frames, swept across the playfield
        // (window coordinates, y down).
        if (frame < 60 || frame % 20 > 2) return;
        const int x = 220 + (frame * 37) % 280, y = 560 + (frame * 53) % 240;
        if (frame % 20 == 0) {
            pushClick(SDL_MOUSEBUTTONDOWN, x, y);
            ++clicks;
        } else if (frame % 20 == 2) {
            pushClick(SDL_MOUSEBUTTONUP, x, y);
        }
    };
    ASSERT_EQ(puffapp::runGame(o), 0);
    ASSERT_GT(clicks, 10);

    std::ifstream in(o.record);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string recording = ss.str();
    EXPECT_NE(recording.find(" mdown 0 "), std::string::npos) << "the window's clicks are recorded";
    EXPECT_NE(recording.find(" resize 0 "), std::string::npos) << "the window's size is recorded";
    const auto at = recording.find("\nhash ");
    ASSERT_NE(at, std::string::npos) << recording.substr(0, 400);
    const std::string hash = recording.substr(at + 6, recording.find('\n', at + 1) - at - 6);

    const puff::test::CommandResult replayed = puff::test::runCommand(
        "'" + std::string(PUFFSHOT_EXECUTABLE) + "' --replay '" + o.record + "' --log-level off 2>&1");
    const std::string& out = replayed.out;
    EXPECT_EQ(replayed.code, 0) << out;
    EXPECT_NE(lastLine(out).find(" hash=" + hash), std::string::npos) << out;
    // The clicks played: the ride started and syringes flew.
    std::ifstream traceIn(o.trace);
    std::stringstream trace;
    trace << traceIn.rdbuf();
    EXPECT_NE(trace.str().find("\"event\":\"levelStart\""), std::string::npos);
    EXPECT_NE(trace.str().find("\"event\":\"throw\""), std::string::npos);
}

}  // namespace
