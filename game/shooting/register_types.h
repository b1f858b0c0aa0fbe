// Registers the shooting types (and the skin catalogue types the shooter is armed from) for
// data files.
#pragma once

void registerShootingGameTypes();
