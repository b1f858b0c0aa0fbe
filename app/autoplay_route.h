// The bot's view of the route's pieces at the arena the player stands at: what it throws at
// besides enemies. At a fork it prefers the left road (the longer one, past a piggy bank),
// then the other sign if that one is gone; it shoots a deflated boat once the boat can be
// hit, a piggy bank that has not started swelling, and the finish target until it is full.
#pragma once
#include <vector>

#include "platform/core/math.h"

class MovingArena;

namespace puffapp {

// World points to throw at, best first; empty when the arena's pieces want nothing more.
std::vector<puff::Vec3> routeAims(MovingArena& arena);
// The arena holds a finish target that wants more syringes.
bool wantsFinishThrow(MovingArena& arena);
// The arena waits for a throw at a target board and for nothing that fights back: a bot that
// holds its fire against enemies still throws there, or the ride would never reach them.
bool wantsBoardThrow(MovingArena& arena);

}  // namespace puffapp
