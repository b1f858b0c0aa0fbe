// Registers the analytics bridge, the advertisement wrapper and the impression reporters for
// data files.
#pragma once

void registerServicesGameTypes();
