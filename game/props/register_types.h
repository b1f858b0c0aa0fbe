// Registers the prop types that level files name.
#pragma once

void registerPropsGameTypes();
