/*
 * Turns an impact strength into a vibration request, and does nothing while the player's stored
 * vibration setting is off.
 */
#include "game/ui/HapticPulse.h"

#include "game/storage/GamePrefs.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(HapticPulse, puff::Behaviour)

void HapticPulse::describe(puff::Schema<HapticPulse>& s) {
    s.field("Strength", &HapticPulse::Strength).op("Play", &HapticPulse::Play);
}

void HapticPulse::Pulse(puff::Impact strength) {
    if (!GamePrefs::GetVibrate()) return;
    // A strength other than Light, Medium or Heavy still vibrates, through the default case.
    switch (strength) {
        case puff::Impact::Light: puff::Haptics::vibrate(100, 60); break;
        case puff::Impact::Medium: puff::Haptics::vibrate(200, 100); break;
        case puff::Impact::Heavy: puff::Haptics::vibrate(400, 200); break;
        default: puff::Haptics::vibrate(5, 60); break;
    }
}
