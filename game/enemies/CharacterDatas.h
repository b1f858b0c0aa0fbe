// The enemy roster, a data asset: enemy templates with a difficulty rating each, and the
// draw of a random group of enemies around a requested difficulty (on the game's shared
// random generator).
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/template.h"

struct EnemyData {
    PUFF_STRUCT(EnemyData)
    static void describe(puff::Schema<EnemyData>& s);

    // A template whose root is an Enemy.
    puff::TemplateRef EnemyTemplate;
    int Dificulty = 0;

    // Entries are ordered by difficulty.
    bool operator<(const EnemyData& o) const { return Dificulty < o.Dificulty; }
};

class CharacterDatas final : public puff::Component {
    PUFF_TYPE(CharacterDatas)
public:
    std::vector<EnemyData> EnemyList;
    // Half-width of the random spread around the centre, as a share of the roster's length.
    float CreatedRandomDeviation = 0.25f;

    // Between minNumber and maxNumber entries (both included; entries may repeat) drawn
    // around the place of `Dificulty` in the roster sorted by difficulty.
    std::vector<EnemyData> GetEnemyForDificulty(int Dificulty, int minNumber, int maxNumber);
    // A random index within the deviation around `mid`, kept inside a list of `max` entries.
    int GetNeededId(int mid, int max);
    int GetMaxSizeofDificulty() const;
    int GetMaxSizeofPriority() const;

    static void describe(puff::Schema<CharacterDatas>& s);
};
