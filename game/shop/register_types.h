// Registers the skin catalogue, the skin setter and the shop screen's behaviours for data files, and fills the
// shooter's slot through which the setter arms it.
#pragma once

void registerShopGameTypes();
