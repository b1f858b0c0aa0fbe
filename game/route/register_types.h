// Registers the route, arena and objective types that level files name.
#pragma once

void registerRouteGameTypes();
