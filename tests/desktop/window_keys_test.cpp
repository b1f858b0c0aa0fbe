// The game in an offscreen window, driven by the keys and window events a desktop sends:
// Esc opens the settings panel and holds game time until it closes; losing the focus and P
// hold the game with no frame run at all until it is given back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/game_systems.h"
#include "app/setup.h"
#include "app/window_keys.h"
#include "app/window_loop.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/source_dir.h"
#include "platform/core/time.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "tests/render/gl_driver_leaks.h"

namespace fs = std::filesystem;

namespace {

void push(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void pushWindow(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&e);
}

// The "PAUSED" cards in the scene, shown or on their way out.
int pausedCards(puff::Scene& scene) {
    int n = 0;
    for (puff::Canvas* c : scene.findAll<puff::Canvas>(true)) n += c->object().name == "Paused" ? 1 : 0;
    return n;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

TEST(WindowKeys, EscHoldsGameTimeWhileTheSettingsAreOpenAndFocusLossAndPHoldEveryFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path dir = fs::temp_directory_path() / ("puffshot-keys-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/puffshot", error)) << error;
    auto window =
        puffapp::WindowLoop::open({.screenshot = "", .frames = 110, .targetFps = 60, .rememberPlace = false}, error);
    if (!window) GTEST_SKIP() << "no offscreen window: " << error;
    puff::test::pinLoadedLibraries();
    ASSERT_TRUE(puffapp::openProgress(dir.string(), error)) << error;
    puff::data::Catalogue::setWorkerThread(false);
    puff::StandInSettings settings;
    ASSERT_TRUE(puffapp::readAdsSettings(settings, error)) << error;
    settings.windowed = false;
    puff::StandInAds ads(settings, dir.string());
    puff::ScopedAds useAds(ads);
    {
        puff::Engine engine({.scenes = {"scenes/Game"}, .seed = 1});
        puffapp::GameSystems systems(engine);
        engine.setSceneLoader(puff::data::loadSceneFile);
        ASSERT_TRUE(engine.loadScene(0, &error)) << error;

        std::atomic<long> frames{0};
        bool openWithTimeStill = false, closedWithTimeBack = false, cardGoneAfterFocus = false;
        std::atomic<bool> heldByFocus{false}, heldByP{false};
        std::thread release;
        // From another thread, as the desktop would: wait, see that no frame ran, give it back.
        const auto holdThenSend = [&](std::atomic<bool>& held, auto give) {
            return std::thread([&, give] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                const long before = frames.load();
                const double cpu = cpuSeconds();
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                held = frames.load() == before;
                std::printf("held 0.4 s: %ld frames, %.3f s of CPU\n", frames.load() - before, cpuSeconds() - cpu);
                give();
            });
        };
        const puff::HookHandle script = engine.addHook(puff::Phase::FrameEnd, [&](float) {
            // A held game redraws its still picture (and the PAUSED card) in frames of no time:
            // only frames that move the game on count.
            if (puff::Time::unscaledDelta() == 0) return;
            const long n = ++frames;
            if (n == 10) push(SDLK_ESCAPE);
            if (n == 20) {
                openWithTimeStill = puffapp::settingsOpen(engine.scene()) && puff::Time::scale() == 0;
                push(SDLK_ESCAPE);
            }
            if (n == 30) closedWithTimeBack = !puffapp::settingsOpen(engine.scene()) && puff::Time::scale() == 1;
            if (n == 40) {
                pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
                release = holdThenSend(heldByFocus, [] { pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); });
            }
            if (n == 45) cardGoneAfterFocus = pausedCards(engine.scene()) == 0;
            if (n == 70) {
                release.join();
                push(SDLK_p);
                release = holdThenSend(heldByP, [] { push(SDLK_p); });
            }
        });
        EXPECT_EQ(window->run(engine), 0);
        if (release.joinable()) release.join();
        EXPECT_TRUE(openWithTimeStill) << "Esc: the settings panel open, game time still";
        EXPECT_TRUE(closedWithTimeBack) << "Esc again: the panel closed, game time running";
        EXPECT_TRUE(heldByFocus) << "frames ran while the window had lost the focus";
        EXPECT_TRUE(heldByP) << "frames ran while paused with P";
        EXPECT_EQ(frames.load(), 110) << "the run went on to its last frame after each hold";
        EXPECT_TRUE(cardGoneAfterFocus) << "the PAUSED card stayed after the focus came back";
        EXPECT_EQ(pausedCards(engine.scene()), 0);
    }
    puff::Prefs::close();
    window.reset();
    fs::remove_all(dir);
}
