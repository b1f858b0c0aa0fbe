// The saved progress as the command line shows it, and the reset that clears it. Both work
// on the bound preference store (the app opens it from --data-dir first).
#pragma once
#include <string>

// One JSON object: level (index from 0), coins, skin, powerUp, sound, vibrate, firstTime and
// skinProgress (skin id → unlock progress, for every id with any). Values as the game reads
// them, so a tampered entry shows its default. Writes nothing.
std::string progressShowJson();

// Deletes every saved entry and saves; false when the save failed (the error is logged).
bool progressReset();
