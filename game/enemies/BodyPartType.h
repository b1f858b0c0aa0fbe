// The nine parts an enemy's body is split into; stored in data as their numbers.
#pragma once
#include <iterator>

enum class BodyPartType : int {
    Head = 0,
    LHand = 1,
    RHand = 2,
    Body = 3,
    LLeg = 4,
    RLeg = 5,
    Taze = 6,  // the pelvis
    LForeArm = 7,
    RForeArm = 8,
};

// The part's name as written above ("Head", "LHand", ...); "?" for a number that names none.
constexpr const char* BodyPartName(BodyPartType type) {
    constexpr const char* names[] = {"Head", "LHand", "RHand", "Body", "LLeg", "RLeg", "Taze", "LForeArm", "RForeArm"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "?";
}
