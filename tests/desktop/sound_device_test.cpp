// The executable in an offscreen window with SDL's disk audio driver, which writes what the
// game plays to a file: sound on, the music and the cues are heard; the stored sound setting
// off, not a sample. A headless run opens no audio device at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/setup.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/source_dir.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("puffshot-sound-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game for `frames` window frames (about 60 a second) and returns the loudest
    // sample written to the disk driver's file (-1: no file).
    int play(const std::string& mode, int frames) {
        const fs::path audio = dir / ("audio" + std::to_string(++runs) + ".raw");
        // Under the sanitizers the window's OpenGL driver (Mesa, loaded at run time) keeps a few
        // kilobytes to the end that the leak check would count against the game.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string cmd = "cd '" + dir.string() + "' && ASAN_OPTIONS='" + (asan ? asan : "") +
                                ":detect_leaks=0' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk " +
                                "SDL_DISKAUDIOFILE='" + audio.string() + "' XDG_CONFIG_HOME='" + dir.string() +
                                "/config' '" + PUFFSHOT_EXECUTABLE + "' " + mode + " --frames " +
                                std::to_string(frames) + " --data-dir '" + (dir / "data").string() +
                                "' --log-level error > '" + (dir / "out.txt").string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(audio, std::ios::binary);
        if (!in) return -1;
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GT(bytes.size(), 44100u) << "less than a quarter second of audio";
        int loudest = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                     static_cast<std::uint8_t>(bytes[i + 1]) << 8);
            loudest = std::max(loudest, std::abs(static_cast<int>(v)));
        }
        return loudest;
    }
    fs::path dir;
    int runs = 0;
};

}  // namespace

TEST_F(SoundDevice, AWindowRunIsHeardUntilTheStoredSettingTurnsSoundOff) {
    EXPECT_GT(play("--autoplay", 150), 1000) << "sound on: the music and the first throw";

    // The stored setting, written as the settings panel's toggle writes it.
    std::string error;
    ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/puffshot", error)) << error;
    ASSERT_TRUE(puffapp::openProgress((dir / "data").string(), error)) << error;
    GamePrefs::SetSound(false);
    puff::Prefs::close();
    EXPECT_EQ(play("--autoplay", 150), 0) << "sound off: silence from the first sample";

    EXPECT_EQ(play("--headless", 150), -1) << "a headless run opened an audio device";
}
