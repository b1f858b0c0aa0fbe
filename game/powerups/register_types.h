// Registers the power-up types that scenes, templates and levels name, and tells the shooter
// how to name a power-up throw in the play trace.
#pragma once

void registerPowerupsGameTypes();
