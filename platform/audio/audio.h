// Sound: short effects ("cues") and a looping music track, played through SDL2_mixer.
// Game code plays a cue with one line, puff::playSound("throw"); without an open device
// (headless runs, tests, no sound card) every call is a no-op. The effects are
// <folder>/sounds/<cue>.wav and the music loops <folder>/music/<track>.wav, all made by
// tools/soundgen.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace puff {

// The cues the game plays, for the generator, the loader and the tests.
const std::vector<std::string>& soundCueNames();

// Plays the effect `cue` once. Unknown cues are logged once and ignored.
void playSound(std::string_view cue);
// Starts the looping music `track` ("loop1", ...); asking for the track already playing
// keeps it going. An empty name stops the music.
void playMusic(std::string_view track);

class Audio {
public:
    // Opens the default audio device and loads every cue and music loop under `assetRoot`.
    // False with a one-line reason when there is no device or a file is missing or broken;
    // the game then runs silent.
    [[nodiscard]] static bool open(const std::string& assetRoot, std::string& error);
    // The same on a thread of its own: opening the device and reading the files takes a tenth
    // of a second on some systems, which the first frame need not wait for. The game plays
    // silent (every call a no-op, as without a device) until finishOpening() puts it in use.
    static void openInBackground(const std::string& assetRoot);
    enum class Opening { None, Pending, Opened, Failed };
    // On the main thread, once a frame: Opened on the call that put the device in use (start
    // the music then), Failed with the reason in `error`, Pending while still at it, None when
    // nothing is being opened.
    static Opening finishOpening(std::string& error);
    // Also waits for and drops an opening still under way.
    static void close();
    static bool isOpen();

    // Mutes effects and music at once (the player's sound setting); also holds while closed,
    // so the setting applied before the device opens is kept.
    static void setMuted(bool muted);
    static bool muted();
    // Holds every channel and the music where they are while the game is paused.
    static void setPaused(bool paused);

    // Called with every cue asked for, device or not: the play trace and tests listen here.
    using CueObserver = std::function<void(std::string_view cue)>;
    static void setCueObserver(CueObserver observer);

    // The music track playing now ("" when none or closed).
    static const std::string& currentMusic();
};

}  // namespace puff
