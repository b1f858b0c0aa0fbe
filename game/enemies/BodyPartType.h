// The nine parts an enemy's body is split into; stored in data as their numbers.
#pragma once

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
