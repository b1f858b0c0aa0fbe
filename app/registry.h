// Registers every component type of the platform and the game, so data files can name them.
#pragma once

namespace puffapp {
void registerAllTypes();
}
