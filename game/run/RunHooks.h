// How the run controller reaches the subsystems that are built on top of it (the route
// follower, the skin setter, the rate-us prompt, the tutorial's UI-layer test). Each of those
// fills its slot when it is created; an empty slot means the collaborator is absent and the
// step is skipped.
#pragma once
#include <functional>
#include <string>

struct RunHooks {
    // Moves the player onto the first arena (the route follower's SetStartGame).
    static inline std::function<void()> StartRoute;
    // The route follower's position along its path; empty when there is no route follower.
    static inline std::function<float()> RoutePosition;
    // Clears the power-up chosen for the run (the skin setter's LevelIsComplited).
    static inline std::function<void()> LevelIsComplited;
    // The rate-us prompt: true when it shows, and then `then` runs when it closes.
    static inline std::function<bool(std::function<void()> then)> RateUsCheck;
    // Whether a UI ray cast at the pointer hits an object on the UI layer.
    static inline std::function<bool()> PointerOverUIObject;
    // The level template could not be loaded (`level` "Level3", `reason` names the file and
    // the JSON path): the window shows it to the player.
    static inline std::function<void(const std::string& level, const std::string& reason)> LevelLoadFailed;
};
