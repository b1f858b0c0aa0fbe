// Registers the settings panel's behaviours and the haptic pulse for data files, and gives
// the syringe its light haptic pulse.
#pragma once

void registerUiGameTypes();
