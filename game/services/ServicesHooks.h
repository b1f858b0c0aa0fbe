// How the analytics bridge reaches the level loader, which sits in the run layer above it.
// The run library fills the slot when it registers its types; an empty slot means there is
// no level loader and the bridge shows no banner on load.
#pragma once
#include <functional>

struct ServicesHooks {
    // Adds a listener to the level loader's loaded event (LevelManager.Instance.OnLoaded),
    // when a level loader is live.
    static inline std::function<void(std::function<void()>)> AddLevelLoadedListener;
};
