// The run's throws from the hand and how many of them hit something (an enemy, a prop, a
// target, a sign, a boat): the accuracy the win panel's stars are given for. A new shooter
// (each run's scene) starts the count again.
#pragma once

struct ThrowAccuracy {
    static inline int Throws = 0;
    static inline int Hits = 0;
    // Accuracy at or above which a win earns two and three stars.
    static constexpr float kTwoStars = 0.6f;
    static constexpr float kThreeStars = 0.85f;

    static void Reset() { Throws = Hits = 0; }
    // Stars of a won level: 1 to 3 by hits ÷ throws against the two thresholds; a level won
    // without a throw missed nothing.
    static int Stars(int throws, int hits, float two = kTwoStars, float three = kThreeStars);
};
