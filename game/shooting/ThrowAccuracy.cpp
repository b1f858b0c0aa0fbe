/*
 * Rates a win by its hit share, held between 0 and 1: 17 of 20 gives three stars.
 */
#include "game/shooting/ThrowAccuracy.h"

#include <algorithm>

int ThrowAccuracy::Stars(int throws, int hits, float two, float three) {
    if (throws <= 0) return 3;
    const float accuracy = static_cast<float>(std::clamp(hits, 0, throws)) / static_cast<float>(throws);
    if (accuracy >= three) return 3;
    if (accuracy >= two) return 2;
    return 1;
}
