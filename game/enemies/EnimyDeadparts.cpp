/*
 * Swaps a mesh for its particle effect. Start finds both and keeps the effect's object inactive;
 * the first Dead points the effect at the mesh, activates it and hides the renderer.
 */
#include "game/enemies/EnimyDeadparts.h"

#include "platform/core/value_type.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(EnimyDeadparts, puff::Behaviour)

void EnimyDeadparts::describe(puff::Schema<EnimyDeadparts>& s) {
    s.field("Renderer", &EnimyDeadparts::Renderer)
        .field("Particles", &EnimyDeadparts::Particles)
        .op("Dead", &EnimyDeadparts::Dead)
        .op("SetTest", &EnimyDeadparts::SetTest);
}

void EnimyDeadparts::resolve() {
    if (!Renderer) Renderer = get<puff::SkinnedMeshRenderer>();
    if (!Particles) Particles = object().getInChildren<puff::ParticleEffect>(true);
}

void EnimyDeadparts::onStart() {
    resolve();
    if (auto* p = Particles.get()) p->object().setActive(false);
}

void EnimyDeadparts::SetTest() { resolve(); }

void EnimyDeadparts::Dead() {
    if (!alive_) return;
    alive_ = false;
    auto* r = Renderer.get();
    if (auto* p = Particles.get()) {
        // The effect learns its mesh before it is activated, so it starts out emitting from that
        // shape.
        p->setEmitFromSkinnedMesh(r);
        p->object().setActive(true);
    }
    // Only the renderer goes off; the object stays active, so an effect beneath it can play on.
    if (r) r->setEnabled(false);
}
