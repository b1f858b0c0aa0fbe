// Registers the player's health, the damage overlay and the lose panel for data files.
#pragma once

void registerPlayerGameTypes();
