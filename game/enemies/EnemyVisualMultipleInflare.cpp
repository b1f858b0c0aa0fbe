/*
 * Spreads one damage value over a chain of meshes. WasDamaged stores the scaled value and writes
 * the weights at once, with no tick in between. The burst raises WasDeaded, then calls Dead on the
 * pieces and after them on the shapes.
 */
#include "game/enemies/EnemyVisualMultipleInflare.h"

#include "game/enemies/EnemyDeadShapeCreator.h"
#include "game/enemies/EnimyDeadparts.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(EnemyVisualMultipleInflare, EnemyPartVisualBase)

void EnemyVisualMultipleInflare::describe(puff::Schema<EnemyVisualMultipleInflare>& s) {
    s.field("ConectedRenderers", &EnemyVisualMultipleInflare::ConectedRenderers)
        .field("MaxDamage", &EnemyVisualMultipleInflare::MaxDamage)
        .field("CurentDamage", &EnemyVisualMultipleInflare::CurentDamage)
        .field("WasDeaded", &EnemyVisualMultipleInflare::WasDeaded)
        .field("DeadPartsList", &EnemyVisualMultipleInflare::DeadPartsList)
        .field("DeadShapesList", &EnemyVisualMultipleInflare::DeadShapesList)
        .op("UpdateRenderers", &EnemyVisualMultipleInflare::UpdateRenderers);
}

void EnemyVisualMultipleInflare::WasDamaged(float Amunt) {
    CurentDamage = MaxDamage * Amunt;
    UpdateRenderers();
}

void EnemyVisualMultipleInflare::UpdateRenderers() {
    // The divisor is the place in the list counted from 1, so order matters and an unset entry
    // still uses up its place: at CurentDamage 90 the weights are 90, 45 and 30.
    for (std::size_t i = 0; i < ConectedRenderers.size(); ++i)
        if (auto* r = ConectedRenderers[i].get()) r->setBlendShapeWeight(0, CurentDamage / static_cast<float>(i + 1));
}

void EnemyVisualMultipleInflare::OnDead() {
    WasDeaded.raise();
    for (auto& d : DeadPartsList)
        if (d) d->Dead();
    for (auto& d : DeadShapesList)
        if (d) d->Dead();
}
