// contactsheet: plays one level with the bot in a hidden window (offscreen without a display)
// and writes a contact sheet PNG of it: a frame every --every frames from the level's load to the
// settled leaderboard after its result, of which --shots evenly spread ones are shrunk and tiled.
//   contactsheet [--level 1] [--seed 1] [--ads ready] [--shots 12] [--every 30]
//                [--columns 4] [--width 240] [--out docs/screenshots/contact-level1.png]
// Only the captured frames are drawn: the rest of the level plays at headless speed.
#include <stb_image_write.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_systems.h"
#include "app/headless_runner.h"
#include "app/setup.h"
#include "game/rewards/LiderboardManager.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/core/time.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "tools/contactsheet/sheet.h"

namespace fs = std::filesystem;

namespace {

// Reports the problem and returns 1, so main can print and leave in a single return statement.
int fail(const std::string& what) {
    std::fprintf(stderr, "contactsheet: %s\n", what.c_str());
    return 1;
}

// Owns the scratch folder and deletes it on whichever return main takes. An empty dir means no
// folder was made yet. The error code overload of remove_all reports a failed delete through ec,
// which is ignored, instead of throwing from the destructor.
struct Scratch {
    fs::path dir;
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int level = 1, shots = 12, every = 30, columns = 4, width = 240;
    std::uint64_t seed = 1;
    std::string ads = "ready", out;
    CLI::App app{"Plays one level with the bot and writes a contact sheet PNG of it"};
    app.add_option("--level", level, "The level (from 1)")->check(CLI::Range(1, 1000000));
    app.add_option("--seed", seed, "Seed of the run");
    app.add_option("--ads", ads, "Advertisement stand-in policy")->check(CLI::IsMember({"ready", "none", "fail"}));
    app.add_option("--shots", shots, "Frames on the sheet")->check(CLI::Range(1, 100));
    app.add_option("--every", every, "Frames between two captures (the shots are picked from these)")
        ->check(CLI::Range(1, 3600));
    app.add_option("--columns", columns, "Frames across")->check(CLI::Range(1, 20));
    app.add_option("--width", width, "Width of a frame on the sheet, pixels")->check(CLI::Range(16, 720));
    app.add_option("--out", out, "The PNG to write (default docs/screenshots/contact-level<N>.png)");
    // --help also arrives here as an exception; app.exit prints the matching text and gives the
    // exit code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // The default name contains the level, so it can only be built after parsing: --level 3 gives
    // contact-level3.png.
    if (out.empty())
        out = (fs::path(PUFF_SOURCE_DIR) / "docs" / "screenshots" / ("contact-level" + std::to_string(level) + ".png"))
                  .string();
    puff::log::setLevel(puff::log::Level::Warning);
    // Without a display the window is drawn offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    std::string err;
    if (!puffapp::bootstrapData(argv[0], err)) return fail(err);
    Scratch scratch;
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/puffshot-contact-XXXXXX";
        // mkdtemp replaces the trailing X characters in place, so it needs a writable,
        // zero-terminated copy. pattern keeps the original text for the error message.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) return fail(pattern + ": cannot make a scratch folder");
        scratch.dir = buf.data();
    }
    if (!puffapp::openProgress(scratch.dir.string(), err)) return fail(err);
    // --level counts from 1 but the stored level from 0, so --level 1 stores 0.
    GamePrefs::SetCurrentLevel(level - 1);
    puff::StandInSettings adsSettings;
    if (!puffapp::readAdsSettings(adsSettings, err)) return fail(err);
    // Runs after readAdsSettings, so the policy from the command line replaces the one in the
    // settings.
    if (!puff::parseAdsPolicy(ads, adsSettings.policy)) return fail("unknown advertisement policy " + ads);
    adsSettings.windowed = false;
    puff::StandInAds standIn(adsSettings, scratch.dir.string());
    puff::ScopedAds useAds(standIn);
    puff::data::Catalogue::setWorkerThread(false);

    puff::WindowDesc desc;
    desc.hidden = true;
    desc.vsync = false;
    auto window = puff::Window::create(desc, err);
    if (!window) return fail(err + " (SDL_VIDEODRIVER=offscreen draws without a display)");

    int code = 0;
    // Declared outside the block below so that the thumbnails outlive the engine, its systems and
    // the bot, which are destroyed before the sheet is put together.
    std::vector<contactsheet::Image> frames;
    {
        puff::Engine engine({.scenes = {"scenes/Game"}, .seed = seed});
        puffapp::GameSystems systems(engine, desc.width, desc.height);
        puffapp::Autoplay bot(engine, puffapp::AutoplayConfig{.seed = seed});
        puffapp::LevelWatch watch(engine);
        engine.setSceneLoader(puff::data::loadSceneFile);
        standIn.setClock([] { return std::pair<long, double>{puff::Time::frameCount(), puff::Time::time()}; });
        const puff::HookHandle pump = puff::pumpEachFrame(engine, standIn);
        if (!engine.loadScene(0, &err)) return fail(err);
        // From the level's load to the settled leaderboard after the result (ten seconds past
        // the result at most), fifteen minutes of game at most.
        long frame = 0, endAt = -1, resultAt = -1;
        // Both limits count frames of 1/60 s: 60 * 60 * 15 = 54000 frames are fifteen minutes, and
        // 600 frames are ten seconds.
        constexpr long kLimit = 60L * 60 * 15, kAfter = 600;
        // endAt stays -1 until a result arrives, so until then only kLimit can stop the loop.
        for (; frame < kLimit && (endAt < 0 || frame < endAt); ++frame) {
            puff::Camera::setScreenSize({static_cast<float>(desc.width), static_cast<float>(desc.height)});
            std::unique_ptr<puff::RenderSystem> render;
            // Besides every multiple of --every, the last frame before endAt is captured whatever
            // its number. While endAt is -1 the second test cannot hold, so a run stopped by
            // kLimit gets no extra capture.
            const bool capture = frame % every == 0 || frame + 1 == endAt;
            if (capture) {
                render = puff::RenderSystem::create(engine, *window, err);
                if (!render) return fail(err);
            }
            // The step is fixed, so game time follows the number of frames and not how long they
            // take to compute. On a capture the renderer has to exist before this call and the
            // pixels are read after it; the renderer goes away at the end of the loop body.
            engine.frame(1.0 / 60.0);
            if (capture) {
                contactsheet::Image shot;
                if (!window->readPixels(shot.rgba, shot.width, shot.height)) return fail("cannot read the frame back");
                // Only the shrunk copy is kept, as a long run collects many frames: with --every
                // 30 a full fifteen minutes gives about 1800.
                frames.push_back(contactsheet::shrink(shot, width));
            }
            // Taken once, on the first frame that has a result. endAt is set to the latest planned
            // end here and may be brought forward below.
            if (resultAt < 0 && !watch.results().empty()) {
                resultAt = frame;
                endAt = frame + kAfter;
            }
            // endAt still holding its first value means no settled board has shortened the wait.
            // If an active board is settled at frame 1000, endAt becomes 1002: frame 1001 still
            // runs and is captured as the last one, and the loop stops. Without the first test a
            // settled board would push the end ahead on each frame.
            if (resultAt >= 0 && endAt == resultAt + kAfter)
                for (LiderboardManager* board : engine.scene().findAll<LiderboardManager>())
                    if (board->object().activeInHierarchy() && board->Settled()) endAt = frame + 2;
        }
        // A missing result is only reported; the sheet is still made from the frames captured so
        // far.
        if (watch.results().empty()) std::fprintf(stderr, "contactsheet: level %d had no result in time\n", level);
        else
            std::fprintf(stderr, "contactsheet: level %d %s after %ld frames\n", level,
                         watch.results().front().won ? "won" : "lost", resultAt);
    }
    std::vector<contactsheet::Image> picked;
    // Picks indices into frames, not game frame numbers. With two or more shots the first and last
    // captures are both on the sheet; a single shot takes the last. With nothing captured the
    // range ends at -1, spread returns nothing, and the empty sheet is caught below.
    for (long i : contactsheet::spread(0, static_cast<long>(frames.size()) - 1, shots))
        picked.push_back(frames[static_cast<std::size_t>(i)]);
    const contactsheet::Image sheet = contactsheet::tile(picked, columns, 6);
    if (sheet.rgba.empty()) return fail("no frame was captured");
    // Four bytes a pixel with no padding between rows, so the stride is width * 4.
    if (!stbi_write_png(out.c_str(), sheet.width, sheet.height, 4, sheet.rgba.data(), sheet.width * 4))
        return fail(out + ": cannot write the PNG");
    std::fprintf(stderr, "contactsheet: wrote %s (%zu frames of %zu captured, %dx%d)\n", out.c_str(), picked.size(),
                 frames.size(), sheet.width, sheet.height);
    return puffapp::closeProgress(code);
}
