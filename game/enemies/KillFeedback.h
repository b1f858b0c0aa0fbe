// What a burst and a kill look and sound like beyond the enemy's own body. A burst part throws
// a flash and big flecks of its colour; a kill adds a pop, a short shake of the picture, the
// enemy's coins floating up from it to the counter and, for the last enemy of an arena, a
// moment of slow motion.
#pragma once
#include "platform/core/object.h"

class Enemy;
class CharacterPartController;

namespace killfeedback {

// The flash and flecks of a part that bursts, at the part.
void BurstPop(CharacterPartController& part);
// A kill: the pop, the shake, the floating coins, the last kill's slow motion.
void Killed(Enemy& enemy);
// No other enemy of an arena that lists this one is still alive (checked after its death).
bool IsLastEnemyOfItsArena(Enemy& enemy);

}  // namespace killfeedback
