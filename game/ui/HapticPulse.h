// The game's haptic pulse (a hit, an arriving coin): the device vibrates for a length and at
// a strength that follow the asked impact, and only while the player has vibration on.
#pragma once
#include "platform/core/object.h"
#include "platform/haptics/haptics.h"

class HapticPulse final : public puff::Behaviour {
    PUFF_TYPE(HapticPulse)
public:
    // For authored events: the strength Play() pulses with.
    puff::Impact Strength = puff::Impact::Light;

    // Nothing while vibration is off. Light 100 ms at 60, medium 200 ms at 100, heavy
    // 400 ms at 200, any other value 5 ms at 60 (amplitudes on the 1..255 scale).
    static void Pulse(puff::Impact strength = puff::Impact::Light);
    void Play() { Pulse(Strength); }

    static void describe(puff::Schema<HapticPulse>& s);
};
