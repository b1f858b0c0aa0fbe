// Registers the rewards types (run counters, coin labels, advertisement button looks) for
// data files.
#pragma once

void registerRewardsGameTypes();
