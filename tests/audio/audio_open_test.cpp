// Opening the sound device on a thread of its own: silent until put in use on the main thread,
// a failure told with the file, and a close while it is under way leaves nothing open.
#include "platform/audio/audio.h"
#include "platform/core/source_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace puff {
namespace {

// Polls as the game does once a frame until the opening is no longer under way.
Audio::Opening settle(std::string& error) {
    for (int i = 0; i < 20000; ++i) {
        const Audio::Opening o = Audio::finishOpening(error);
        if (o != Audio::Opening::Pending) return o;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Audio::Opening::Pending;
}

TEST(AudioOpen, InTheBackgroundSilentUntilPutInUseThenPlaying) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string assets = std::string(PUFF_SOURCE_DIR) + "/assets";
    std::string error;

    Audio::openInBackground(assets);
    EXPECT_FALSE(Audio::isOpen()) << "in use only once finishOpening says so";
    playMusic("loop1");  // before: a no-op, as without a device
    EXPECT_EQ(Audio::currentMusic(), "");
    ASSERT_EQ(settle(error), Audio::Opening::Opened) << error;
    EXPECT_TRUE(Audio::isOpen());
    EXPECT_EQ(Audio::finishOpening(error), Audio::Opening::None) << "told once";
    playMusic("loop1");
    EXPECT_EQ(Audio::currentMusic(), "loop1");
    Audio::close();
    EXPECT_FALSE(Audio::isOpen());

    // A folder without the sounds: the reason names the file, nothing stays open.
    Audio::openInBackground(assets + "/no-such-folder");
    ASSERT_EQ(settle(error), Audio::Opening::Failed);
    EXPECT_NE(error.find("no-such-folder/sounds/"), std::string::npos) << error;
    EXPECT_FALSE(Audio::isOpen());

    // Closed while still opening: waited for and dropped.
    Audio::openInBackground(assets);
    Audio::close();
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_EQ(Audio::finishOpening(error), Audio::Opening::None);
}

}  // namespace
}  // namespace puff
