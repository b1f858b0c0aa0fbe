// Registers the route component types for data files.
#pragma once

namespace puff {
void registerRouteTypes();
}
