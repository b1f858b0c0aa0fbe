// One swelling mesh: blend shape 0 follows the part's damage, MaxInflare at zero hit points
// and further out below zero. On the burst the listed mesh pieces dissolve into particles.
#pragma once
#include <vector>

#include "game/enemies/EnemyPartVisualBase.h"

namespace puff {
class SkinnedMeshRenderer;
}
class EnimyDeadparts;

class EnemyPartVisualInflare final : public EnemyPartVisualBase {
    PUFF_TYPE(EnemyPartVisualInflare)
public:
    float MaxInflare = 100;
    // Taken from this object whenever the visual is enabled, if unset.
    puff::Ref<puff::SkinnedMeshRenderer> Renderer;
    float NeededValueInflare = 0;
    std::vector<puff::Ref<EnimyDeadparts>> DeadPartsList;

    void WasDamaged(float Amunt) override;
    void RefreshRenderer();

    static void describe(puff::Schema<EnemyPartVisualInflare>& s);

protected:
    void onEnable() override;
    void onPhysicsTick() override { RefreshRenderer(); }
    void OnDead() override;
};
