// Registers the enemy types (body parts, bodies, visuals, behaviour, roster, feedback texts)
// for data files, and tells the shooting code how to find the enemy that owns a hit box.
#pragma once

void registerEnemyGameTypes();
