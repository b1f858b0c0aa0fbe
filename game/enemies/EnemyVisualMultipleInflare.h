// A chain of meshes that swell together by falling amounts: the first fully, the second half
// as much, the third a third. On the burst it raises WasDeaded, dissolves the listed pieces
// and leaves frozen copies of the listed shapes behind.
#pragma once
#include <vector>

#include "game/enemies/EnemyPartVisualBase.h"
#include "platform/core/event.h"

namespace puff {
class SkinnedMeshRenderer;
}
class EnimyDeadparts;
class EnemyDeadShapeCreator;

class EnemyVisualMultipleInflare final : public EnemyPartVisualBase {
    PUFF_TYPE(EnemyVisualMultipleInflare)
public:
    std::vector<puff::Ref<puff::SkinnedMeshRenderer>> ConectedRenderers;
    float MaxDamage = 100;
    float CurentDamage = 0;
    puff::Event WasDeaded;
    std::vector<puff::Ref<EnimyDeadparts>> DeadPartsList;
    std::vector<puff::Ref<EnemyDeadShapeCreator>> DeadShapesList;

    void WasDamaged(float Amunt) override;
    void UpdateRenderers();

    static void describe(puff::Schema<EnemyVisualMultipleInflare>& s);

protected:
    void OnDead() override;
};
