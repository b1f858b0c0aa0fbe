/*
 * Turns damage into a blend shape weight in two steps: WasDamaged only stores the target, and
 * RefreshRenderer, run on each physics tick, writes it to the mesh. The burst passes Dead on to
 * the listed pieces.
 */
#include "game/enemies/EnemyPartVisualInflare.h"

#include "game/enemies/EnimyDeadparts.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(EnemyPartVisualInflare, EnemyPartVisualBase)

void EnemyPartVisualInflare::describe(puff::Schema<EnemyPartVisualInflare>& s) {
    s.field("MaxInflare", &EnemyPartVisualInflare::MaxInflare)
        .field("Renderer", &EnemyPartVisualInflare::Renderer)
        .field("NeededValueInflare", &EnemyPartVisualInflare::NeededValueInflare)
        .field("DeadPartsList", &EnemyPartVisualInflare::DeadPartsList)
        .op("RefreshRenderer", &EnemyPartVisualInflare::RefreshRenderer);
}

void EnemyPartVisualInflare::onEnable() {
    if (!Renderer) Renderer = get<puff::SkinnedMeshRenderer>();
}

// Not clamped: with MaxInflare 100, a share of 0.5 stores 50 and a share of 1.2 stores 120.
void EnemyPartVisualInflare::WasDamaged(float Amunt) { NeededValueInflare = MaxInflare * Amunt; }

void EnemyPartVisualInflare::RefreshRenderer() {
    if (auto* r = Renderer.get()) r->setBlendShapeWeight(0, NeededValueInflare);
}

void EnemyPartVisualInflare::OnDead() {
    // The visual's own object stays: only the listed pieces go.
    for (auto& d : DeadPartsList)
        if (d) d->Dead();
}
