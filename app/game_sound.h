// The game's sound in a window run: opens the audio device (none in headless and screenshot
// runs), keeps the mute in step with the stored sound setting every frame (so the settings
// toggle, and a setting changed before the start, both apply at once), starts the music loop
// of the level's group on each scene load, and chimes when an advertisement overlay opens.
#pragma once
#include <memory>
#include <string>

namespace puff {
class Engine;
class AdsOverlay;
}  // namespace puff

namespace puffapp {

// The music loop for a stored level number: levels 1-10 "loop1", 11-20 "loop2", 21-30
// "loop3", then around again with the level templates.
std::string musicForLevel(int levelIndex, int levelCount);

class GameSound {
public:
    // `openDevice` false keeps the game silent (the hooks still follow the setting).
    GameSound(puff::Engine& engine, puff::AdsOverlay& ads, bool openDevice);
    ~GameSound();
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puffapp
