/*
 * Draws random groups of enemies from the authored roster. GetEnemyForDificulty picks a group
 * size, sorts a copy of the roster, finds the place of the requested difficulty and lets
 * GetNeededId scatter each pick around it. Both draw from the shared generator, so their calls
 * affect later random results elsewhere.
 */
#include "game/enemies/CharacterDatas.h"

#include <algorithm>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(EnemyData, void)
PUFF_DEFINE(CharacterDatas, puff::Component)

void EnemyData::describe(puff::Schema<EnemyData>& s) {
    s.field("EnemyTemplate", &EnemyData::EnemyTemplate).field("Dificulty", &EnemyData::Dificulty);
}

void CharacterDatas::describe(puff::Schema<CharacterDatas>& s) {
    s.field("EnemyList", &CharacterDatas::EnemyList)
        .field("CreatedRandomDeviation", &CharacterDatas::CreatedRandomDeviation);
}

std::vector<EnemyData> CharacterDatas::GetEnemyForDificulty(int Dificulty, int minNumber, int maxNumber) {
    if (minNumber > maxNumber) std::swap(minNumber, maxNumber);
    // A crowd is a few dozen at most; an authored range beyond that is capped, not allocated.
    constexpr int kMaxCrowd = 256;
    // The size is drawn before the empty roster check, so the generator advances even when the
    // result is empty.
    const int count = std::min(puff::Random.rangeInclusive(minNumber, maxNumber), kMaxCrowd);
    // Sorting works on a copy, which leaves the authored order of EnemyList untouched.
    std::vector<EnemyData> work = EnemyList;
    std::vector<EnemyData> result;
    if (work.empty() || count <= 0) return result;
    std::stable_sort(work.begin(), work.end());

    const int n = static_cast<int>(work.size());
    int boundary = n - 1;
    for (int i = 0; i < n; ++i)
        if (work[i].Dificulty > Dificulty) {
            boundary = i;
            break;
        }
    // The centre is the entry just before the first harder one: with ratings 1, 2, 3, 5 and a
    // request for 3, the boundary is 3 and the centre 2.
    const int centre = boundary > 0 ? boundary - 1 : 0;
    result.reserve(count);
    for (int k = 0; k < count; ++k) result.push_back(work[GetNeededId(centre, n)]);
    return result;
}

int CharacterDatas::GetNeededId(int mid, int max) {
    // With 8 entries and a deviation of 0.25 the spread is 2 either way, so a `mid` of 3 gives 1
    // to 5.
    const float d = CreatedRandomDeviation * static_cast<float>(max);
    const float r = puff::Random.rangeInclusive(-d, d);
    const float v = std::clamp(static_cast<float>(mid) + r, 0.0f, static_cast<float>(std::max(max, 0)));
    const int index = puff::roundToEven(v);
    // The value may round up to `max` itself, one past the last index, so it is clamped again.
    return std::clamp(index, 0, std::max(max - 1, 0));
}

int CharacterDatas::GetMaxSizeofDificulty() const {
    int best = 0;
    for (const auto& e : EnemyList) best = std::max(best, e.Dificulty);
    return best;
}

// Adds up all the ratings; an empty roster gives 0.
int CharacterDatas::GetMaxSizeofPriority() const {
    int sum = 0;
    for (const auto& e : EnemyList) sum += e.Dificulty;
    return sum;
}
