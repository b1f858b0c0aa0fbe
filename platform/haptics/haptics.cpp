/*
 * Turns taps and timed vibrations into SDL rumble calls on a single device. Both kinds of request
 * pass through send, which stores the clamped request in the innermost live record before play
 * touches the motor, so records fill up even with no device. The device is picked during
 * initHaptics; a controller found detached at a later request or query is closed, and the search
 * runs again only after shutdownHaptics and a new initHaptics. The device and the current record
 * are shared file-wide state without locking.
 */
#include "platform/haptics/haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace puff {

namespace {

// The open rumble device, if any: a game controller is preferred, else a plain haptic device.
struct Device {
    // Set once SDL accepts the subsystems, even if no device is found, so SDL's init and quit
    // calls stay paired.
    bool subsystems = false;
    // At most one of these two pointers is set, because plain haptic devices are tried only when
    // no controller was kept.
    SDL_GameController* pad = nullptr;
    SDL_Haptic* haptic = nullptr;
};
Device g_device;
// Top of a stack of live records linked through previous_; null while nobody records.
HapticsRecord* g_record = nullptr;

constexpr int kMaxDurationMs = 10000;  // longer asks are certainly mistakes; cap them

// What an impact asks the motor for: a short, stronger tap with each step.
struct Tap {
    int durationMs, amplitude;
};
Tap tapFor(Impact strength) {
    switch (strength) {
        case Impact::Medium: return {35, 160};
        case Impact::Heavy: return {50, 255};
        case Impact::Light:
        default: return {20, 90};
    }
}

const char* nameOf(Impact strength) {
    switch (strength) {
        case Impact::Medium: return "medium";
        case Impact::Heavy: return "heavy";
        case Impact::Light:
        default: return "light";
    }
}

// Clearing the pointers makes a second call harmless and sends later requests to the log branch of
// play.
void closeDevice() {
    if (g_device.pad) SDL_GameControllerClose(g_device.pad);
    if (g_device.haptic) SDL_HapticClose(g_device.haptic);
    g_device.pad = nullptr;
    g_device.haptic = nullptr;
}

// Drops a device that was unplugged since it was opened.
bool deviceReady() {
    if (g_device.pad && !SDL_GameControllerGetAttached(g_device.pad)) {
        log::debug("haptics: controller detached");
        closeDevice();
    }
    return g_device.pad || g_device.haptic;
}

void openFirstDevice() {
    for (int i = 0; i < SDL_NumJoysticks() && !g_device.pad; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        // Rumble support can only be asked of an opened controller, so each candidate is opened
        // first and closed again if it has none.
        if (SDL_GameControllerHasRumble(pad)) {
            g_device.pad = pad;
            log::info(std::string("haptics: rumble on controller ") +
                      (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        } else {
            SDL_GameControllerClose(pad);
        }
    }
    for (int i = 0; i < SDL_NumHaptics() && !g_device.pad && !g_device.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs a successful rumble init before SDL_HapticRumblePlay works, so a device that
        // fails either step is closed and the search goes on.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            g_device.haptic = h;
            log::info(std::string("haptics: rumble on device ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "?"));
        } else {
            SDL_HapticClose(h);
        }
    }
    if (!g_device.pad && !g_device.haptic) log::debug("haptics: no rumble device; requests are logged only");
}

void play(const HapticRequest& r) {
    if (!deviceReady()) {
        if (r.kind == HapticRequest::Kind::Impact) log::debug(std::string("haptics: impact ") + nameOf(r.strength));
        else log::debug("haptics: vibrate " + std::to_string(r.durationMs) + " ms at " + std::to_string(r.amplitude));
        return;
    }
    // The cast cannot wrap: tap lengths come from tapFor, and vibrate drops zero or negative
    // durations.
    const auto duration = static_cast<Uint32>(r.durationMs);
    if (g_device.pad) {
        // 1..255 onto the motor's 16-bit range (255 -> 0xFFFF).
        const auto level = static_cast<Uint16>(r.amplitude * 257);
        if (SDL_GameControllerRumble(g_device.pad, level, level, duration) != 0)
            log::debug(std::string("haptics: rumble refused: ") + SDL_GetError());
    } else if (SDL_HapticRumblePlay(g_device.haptic, static_cast<float>(r.amplitude) / 255.0f, duration) != 0) {
        log::debug(std::string("haptics: rumble refused: ") + SDL_GetError());
    }
}

}  // namespace

void Haptics::send(const HapticRequest& r) {
    if (g_record) g_record->requests_.push_back(r);
    play(r);
}

void Haptics::impact(Impact strength) {
    // Unknown values are replaced before the request is built, so records and the log see Light
    // too.
    switch (strength) {
        case Impact::Light:
        case Impact::Medium:
        case Impact::Heavy: break;
        default: strength = Impact::Light;
    }
    const Tap tap = tapFor(strength);
    send({HapticRequest::Kind::Impact, strength, tap.durationMs, tap.amplitude});
}

void Haptics::vibrate(int durationMs, int amplitude) {
    // Returns before send, so such a call is not recorded either. By contrast, vibrate(20000, 0)
    // goes out as 10000 ms at amplitude 1.
    if (durationMs <= 0) return;
    send({HapticRequest::Kind::Vibrate, Impact::Light, std::min(durationMs, kMaxDurationMs),
          std::clamp(amplitude, 1, 255)});
}

bool Haptics::hasDevice() { return g_device.subsystems && deviceReady(); }

// True means the subsystems are up, not that a motor was found; hasDevice answers that.
bool initHaptics() {
    if (g_device.subsystems) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        log::warn(std::string("haptics: SDL refused the haptic subsystems: ") + SDL_GetError());
        return false;
    }
    g_device.subsystems = true;
    openFirstDevice();
    return true;
}

void shutdownHaptics() {
    if (!g_device.subsystems) return;
    // The device must be closed while its subsystem is still running.
    closeDevice();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    g_device.subsystems = false;
}

HapticsRecord::HapticsRecord() : previous_(g_record) { g_record = this; }
// Restoring the saved pointer relies on records being destroyed in reverse order of creation, as
// nested scopes do.
HapticsRecord::~HapticsRecord() { g_record = previous_; }

int HapticsRecord::impacts() const {
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [](const HapticRequest& r) {
        return r.kind == HapticRequest::Kind::Impact;
    }));
}
int HapticsRecord::vibrations() const { return count() - impacts(); }

}  // namespace puff
