// Registers the skin catalogue and the skin setter for data files, and fills the shooter's
// slot through which the setter arms it.
#pragma once

void registerShopGameTypes();
