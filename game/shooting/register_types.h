// Registers the shooter, the syringe projectile and the damage sources for data files.
#pragma once

void registerShootingGameTypes();
