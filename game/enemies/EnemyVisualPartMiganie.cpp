/*
 * Drives a pulse from its own clock. WasDamaged sets how fast the clock runs and how fast the
 * particles simulate, onFrame advances the clock and writes the curve's value to the mesh, and
 * OnDead frees the burst effect before destroying the object.
 */
#include "game/enemies/EnemyVisualPartMiganie.h"

#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(EnemyVisualPartMiganie, EnemyPartVisualBase)

void EnemyVisualPartMiganie::describe(puff::Schema<EnemyVisualPartMiganie>& s) {
    s.field("ParticleMaxSimulationSpeed", &EnemyVisualPartMiganie::ParticleMaxSimulationSpeed)
        .field("Particles", &EnemyVisualPartMiganie::Particles)
        .field("Mesh", &EnemyVisualPartMiganie::Mesh)
        .field("MeshMax", &EnemyVisualPartMiganie::MeshMax)
        .field("CurentValue", &EnemyVisualPartMiganie::CurentValue)
        .field("Animation", &EnemyVisualPartMiganie::Animation)
        .field("Speed", &EnemyVisualPartMiganie::Speed)
        .field("SpeedMax", &EnemyVisualPartMiganie::SpeedMax)
        .field("BabumParticles", &EnemyVisualPartMiganie::BabumParticles)
        .op("Set", &EnemyVisualPartMiganie::Set);
}

void EnemyVisualPartMiganie::Set() { Mesh = get<puff::SkinnedMeshRenderer>(); }

void EnemyVisualPartMiganie::WasDamaged(float Amunt) {
    // Runs from 1 at no damage up to SpeedMax at a share of 1: with SpeedMax 10, a share of 0.5
    // gives 5.5.
    Speed = puff::lerp(1.0f, SpeedMax, Amunt);
    if (auto* p = Particles.get()) p->setSimulationSpeed(puff::lerp(1.0f, ParticleMaxSimulationSpeed, Amunt));
}

void EnemyVisualPartMiganie::onFrame() {
    // Adding up frame by frame lets the tempo change without a jump in the pulse, which
    // multiplying the total time by Speed would cause.
    CurentValue += puff::Time::delta() * Speed;
    if (auto* m = Mesh.get()) m->setBlendShapeWeight(0, MeshMax * Animation.evaluate(CurentValue));
}

void EnemyVisualPartMiganie::OnDead() {
    if (auto* p = Particles.get()) p->object().setActive(false);
    if (auto* b = BabumParticles.get()) {
        // Detached before the destroy below, so that the effect does not go with this object when
        // it sits under it.
        b->transform().setParent(nullptr, true);
        b->setActive(true);
    }
    destroyObject(object());
}
