// The saved progress as the command line shows it, and the reset that clears it. Both work
// on the bound preference store (the app opens it from --data-dir first).
#pragma once
#include <string>

#include <vector>

// One JSON object: level (index from 0), coins, skin, powerUp, sound, vibrate, firstTime,
// skinProgress (skin id → unlock progress, for every id with any) and unlocked (the sorted
// ids of the unlocked skins, which the caller works out from the skin catalogue). Values as
// the game reads them, so a tampered entry shows its default. Writes nothing.
std::string progressShowJson(const std::vector<int>& unlocked);

// Writes one value of the record through the tamper-checked store and saves: key is one of
// level (index from 0), coins, skin, powerUp (whole numbers), sound, vibrate (true/false or
// 1/0). False, with a one-line reason in `error` and nothing written, for an unknown key or
// a value that does not parse; false with the reason when the save fails.
bool progressSet(const std::string& key, const std::string& value, std::string& error);

// Deletes every saved entry and saves; false when the save failed (the error is logged).
bool progressReset();
