// Short impacts and timed vibrations on the device's rumble motor: the first game controller
// (or other haptic device) that can rumble when initHaptics() ran. Without one every request
// is a debug line in the log instead. A request replaces the one still playing. Main thread.
#pragma once
#include <vector>

namespace puff {

enum class Impact : int { Light = 0, Medium = 1, Heavy = 2 };

struct HapticRequest;

class Haptics {
public:
    // A short tap of the given strength (unknown values play as light).
    static void impact(Impact strength);
    // Vibrates for `durationMs` milliseconds at `amplitude` on a 1..255 scale (clamped);
    // a duration of 0 or less asks for nothing.
    static void vibrate(int durationMs, int amplitude);
    // Whether a rumble device is open (otherwise requests only reach the log).
    static bool hasDevice();

private:
    static void send(const HapticRequest& r);
};

// Opens SDL's game-controller and haptic subsystems and the first device that can rumble.
// The executable calls it after SDL has been initialised and shutdownHaptics() before SDL
// quits. False when SDL refused the subsystems; requests then only log. Both may be called
// again (a second init is a no-op).
bool initHaptics();
void shutdownHaptics();

// One request as the game made it, after clamping.
struct HapticRequest {
    enum class Kind { Impact, Vibrate };
    Kind kind = Kind::Impact;
    Impact strength = Impact::Light;  // impacts
    int durationMs = 0;               // what the motor is asked for
    int amplitude = 0;                // 1..255
};

// Keeps every request made while it lives (tests). Records nest: the innermost one
// receives the requests, and the one before it gets them again once it is gone.
class HapticsRecord {
public:
    HapticsRecord();
    ~HapticsRecord();
    HapticsRecord(const HapticsRecord&) = delete;
    HapticsRecord& operator=(const HapticsRecord&) = delete;

    const std::vector<HapticRequest>& requests() const { return requests_; }
    int count() const { return static_cast<int>(requests_.size()); }
    int impacts() const;
    int vibrations() const;
    void clear() { requests_.clear(); }

private:
    friend class Haptics;
    std::vector<HapticRequest> requests_;
    HapticsRecord* previous_ = nullptr;
};

}  // namespace puff
