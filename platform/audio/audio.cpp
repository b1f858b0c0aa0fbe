/*
 * Keeps one process-wide sound state behind the free functions and the static Audio calls. Opening
 * is split in two: openDevice() loads everything into an Opened without touching that state, and
 * adopt() moves it in and marks it open. Audio::open() does both at once, while openInBackground()
 * runs the first half on a thread and finishOpening() the second on the caller's. Mute and pause
 * settings are recorded even while closed and take effect in adopt().
 */
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/log.h"

namespace puff {

namespace {

struct State {
    bool open = false;
    bool muted = false;
    bool paused = false;
    // The maps own raw mixer pointers that no destructor frees; freeAll() or release() must do so.
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;
    std::map<std::string, Mix_Music*, std::less<>> music;
    std::string currentMusic;
    std::set<std::string, std::less<>> reportedUnknown;
    Audio::CueObserver observer;
};

State& state() {
    static State s;
    return s;
}

constexpr int kVolume = MIX_MAX_VOLUME;
constexpr int kMusicVolume = MIX_MAX_VOLUME * 3 / 5;  // under the effects
constexpr int kChannels = 16;

// Muting sets the volume to 0 and leaves the music running, so unmuting picks it up further along
// rather than from the start.
void applyVolume() {
    State& s = state();
    if (!s.open) return;
    Mix_Volume(-1, s.muted ? 0 : kVolume);
    Mix_VolumeMusic(s.muted ? 0 : kMusicVolume);
}

// Playback is halted before the sound data it reads is freed, and this must run before
// Mix_CloseAudio().
void freeAll() {
    State& s = state();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : s.chunks) Mix_FreeChunk(chunk);
    for (auto& [name, m] : s.music) Mix_FreeMusic(m);
    s.chunks.clear();
    s.music.clear();
    s.currentMusic.clear();
}

}  // namespace

const std::vector<std::string>& soundCueNames() {
    static const std::vector<std::string> names = {
        "throw", "hit",  "swell",      "burst", "headshot", "enemyDown", "coinCounted", "coinFlight",
        "prop",  "boat", "finishFill", "win",   "lose",     "button",    "adOverlay",   "pop",
    };
    return names;
}

void playSound(std::string_view cue) {
    State& s = state();
    // Comes before the early returns, so the observer also hears unknown, muted and paused cues.
    if (s.observer) s.observer(cue);
    if (!s.open) return;
    const auto it = s.chunks.find(cue);
    if (it == s.chunks.end()) {
        // emplace() reports an insertion only the first time, which limits the log to one line per
        // name. playMusic() shares the set, so a name reported by either is not reported again by
        // the other.
        if (s.reportedUnknown.emplace(cue).second) log::warn("sound: no cue named '" + std::string(cue) + "'");
        return;
    }
    // A cue asked for while muted or paused is lost, not queued.
    if (s.muted || s.paused) return;
    // All channels busy: the new cue is dropped rather than cutting one off.
    Mix_PlayChannel(-1, it->second, 0);
}

void playMusic(std::string_view track) {
    State& s = state();
    // A request made while closed is not remembered; the caller has to ask again once the device
    // is open.
    if (!s.open || track == s.currentMusic) return;
    if (track.empty()) {
        Mix_HaltMusic();
        s.currentMusic.clear();
        return;
    }
    const auto it = s.music.find(track);
    if (it == s.music.end()) {
        if (s.reportedUnknown.emplace(track).second)
            log::warn("sound: no music loop named '" + std::string(track) + "'");
        return;
    }
    if (Mix_PlayMusic(it->second, -1) != 0) {
        log::warn(std::string("sound: cannot play music: ") + Mix_GetError());
        return;
    }
    s.currentMusic = std::string(track);
    // Started and held at once, so that the resume in setPaused(false) sets it going.
    if (s.paused) Mix_PauseMusic();
}

namespace {

// What opening gives: the device open and every file read, not yet in use.
struct Opened {
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;
    std::map<std::string, Mix_Music*, std::less<>> music;
};

// Undoes a successful device opening completely, files first and the device after them.
void release(Opened& o) {
    for (auto& [name, chunk] : o.chunks) Mix_FreeChunk(chunk);
    for (auto& [name, m] : o.music) Mix_FreeMusic(m);
    o.chunks.clear();
    o.music.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Touches nothing the game's calls read, so it may run on a thread of its own.
bool openDevice(const std::string& assetRoot, Opened& out, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    namespace fs = std::filesystem;
    // Loading comes after Mix_OpenAudio() because the mixer converts each sound to the format of
    // the open device. One missing cue fails the whole opening.
    for (const std::string& cue : soundCueNames()) {
        const std::string file = assetRoot + "/sounds/" + cue + ".wav";
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            error = file + ": cannot load sound (" + Mix_GetError() + ")";
            release(out);
            return false;
        }
        out.chunks.emplace(cue, chunk);
    }
    std::error_code ec;
    // With the error code overload a missing music folder gives an empty loop, so the opening
    // still succeeds without music. The track name is the file's stem: "music/loop1.wav" becomes
    // "loop1".
    for (const auto& entry : fs::directory_iterator(assetRoot + "/music", ec)) {
        if (entry.path().extension() != ".wav") continue;
        const std::string file = entry.path().string();
        Mix_Music* m = Mix_LoadMUS(file.c_str());
        if (!m) {
            error = file + ": cannot load music (" + Mix_GetError() + ")";
            release(out);
            return false;
        }
        out.music.emplace(entry.path().stem().string(), m);
    }
    return true;
}

// Puts what was opened in use: from here the game's calls play.
void adopt(Opened&& o) {
    State& s = state();
    s.chunks = std::move(o.chunks);
    s.music = std::move(o.music);
    s.open = true;
    applyVolume();
    if (s.paused) Mix_Pause(-1);
    log::info("sound: " + std::to_string(s.chunks.size()) + " effects and " + std::to_string(s.music.size()) +
              " music loops on '" + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + "'" +
              (s.muted ? " (muted)" : ""));
}

// An SDL thread, which frees at its end what SDL keeps per thread (its error message).
struct Background {
    SDL_Thread* thread = nullptr;
    std::string assetRoot;
    // Set last by the worker. The main thread reads ok, opened and error only after seeing it true
    // or after waiting for the thread, so those fields need no lock.
    std::atomic<bool> done{false};
    bool ok = false;
    Opened opened;
    std::string error;
};

// Returns the slot by reference so that callers can both fill and clear it. A non-null slot means
// an opening has not yet been collected.
Background*& background() {
    static Background* b = nullptr;
    return b;
}

// Waits for a background opening still under way and drops it: nothing of it is used.
void dropBackground() {
    Background*& b = background();
    if (!b) return;
    // Blocks until loading ends; a null thread, left when the work ran inline, returns at once.
    // Only a successful result is released, since openDevice() cleans up after its own failures.
    SDL_WaitThread(b->thread, nullptr);
    if (b->ok) release(b->opened);
    delete b;
    b = nullptr;
}

}  // namespace

bool Audio::open(const std::string& assetRoot, std::string& error) {
    if (state().open) return true;
    dropBackground();
    Opened o;
    if (!openDevice(assetRoot, o, error)) return false;
    adopt(std::move(o));
    return true;
}

void Audio::openInBackground(const std::string& assetRoot) {
    // A second call during an opening is ignored, along with its assetRoot.
    if (state().open || background()) return;
    auto* b = new Background();
    b->assetRoot = assetRoot;
    background() = b;
    const auto run = [](void* data) {
        auto* in = static_cast<Background*>(data);
        in->ok = openDevice(in->assetRoot, in->opened, in->error);
        in->done = true;
        return 0;
    };
    b->thread = SDL_CreateThread(run, "puffshot-sound", b);
    if (!b->thread) run(b);  // no thread: opened here, put in use at the next frame
}

Audio::Opening Audio::finishOpening(std::string& error) {
    Background*& b = background();
    if (!b) return Opening::None;
    if (!b->done) return Opening::Pending;
    // The worker has finished by now, so this hardly waits; it is needed to free the thread.
    // Clearing the slot below makes the next call return None and allows another attempt after a
    // failure.
    SDL_WaitThread(b->thread, nullptr);
    const bool ok = b->ok;
    if (ok) {
        adopt(std::move(b->opened));
    } else {
        error = b->error;
    }
    delete b;
    b = nullptr;
    return ok ? Opening::Opened : Opening::Failed;
}

void Audio::close() {
    dropBackground();
    State& s = state();
    if (!s.open) return;
    freeAll();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    // Pause ends with the device, whereas the mute setting, the observer and the reported names
    // survive for a later opening.
    s.paused = false;
}

bool Audio::isOpen() { return state().open; }

void Audio::setMuted(bool muted) {
    State& s = state();
    if (s.muted == muted) return;
    s.muted = muted;
    applyVolume();
}

bool Audio::muted() { return state().muted; }

void Audio::setPaused(bool paused) {
    State& s = state();
    if (s.paused == paused) return;
    // Recorded before the open check so that adopt() can hold a device opened during a pause.
    s.paused = paused;
    if (!s.open) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void Audio::setCueObserver(CueObserver observer) { state().observer = std::move(observer); }

const std::string& Audio::currentMusic() { return state().currentMusic; }

}  // namespace puff
