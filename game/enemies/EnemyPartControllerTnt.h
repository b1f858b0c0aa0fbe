// The body of an enemy that carries explosives: the first part to burst kills it, and then
// every dead-part effect and every part's visual goes off at once.
#pragma once
#include <vector>

#include "game/enemies/EnemyPartControllerBase.h"

class EnimyDeadparts;

class EnemyPartControllerTnt final : public EnemyPartControllerBase {
    PUFF_TYPE(EnemyPartControllerTnt)
public:
    std::vector<puff::Ref<CharacterPartController>> Parts;
    std::vector<puff::Ref<EnimyDeadparts>> Particles;
    // The inflation speed forced on every part.
    float SpeedInfalreRe = 6;

    void Set();
    void DeadCharacter() override;

    static void describe(puff::Schema<EnemyPartControllerTnt>& s);

protected:
    void onStart() override { Set(); }
};
