// Registers the run controller, the level loader, the panel switcher, the level banners and
// the restart buttons for data files, and fills the services' level-loaded slot.
#pragma once

void registerRunGameTypes();
