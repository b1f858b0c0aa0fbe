// The rule that decides whether the player's press starts the run: a held pointer below the
// top band, not over any user-interface element.
#pragma once
#include <functional>
#include <vector>

struct StartPressInput {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    struct Touch {
        int fingerId;
        Phase phase;
    };
    std::vector<Touch> touches;             // this frame's touches, in the platform's order
    std::function<bool(int)> fingerOverUi;  // the event system's answer for a finger
    bool mouseOverUi = false;               // ... and for the default pointer
    bool pointerOverUiObject = false;       // a UI ray cast hits the UI layer
    bool primaryHeld = false;               // button 0 held, or any finger down
    float pointerY = 0;                     // pixels, measured upwards from the bottom edge
    float screenHeight = 0;                 // pixels
};

// Height of the band at the top of the screen in which a press never starts the run.
inline constexpr float kStartBandPixels = 300;

bool StartPressRule(const StartPressInput& in);

// This frame's pointer as the platform's input and UI event system see it.
StartPressInput ReadPlatformPointer();
