#pragma once

// Registers the look types: colour schemes and the small runtime helpers.
void registerLookGameTypes();
