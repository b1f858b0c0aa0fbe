// A pulsing mesh: blend shape 0 beats along an authored curve, and the beat and the part's
// particles speed up with the damage. On the burst the particles stop, the burst effect is
// set free at the scene root and the visual's object goes.
#pragma once
#include "game/enemies/EnemyPartVisualBase.h"

namespace puff {
class ParticleEffect;
class SkinnedMeshRenderer;
}  // namespace puff

class EnemyVisualPartMiganie final : public EnemyPartVisualBase {
    PUFF_TYPE(EnemyVisualPartMiganie)
public:
    float ParticleMaxSimulationSpeed = 10;
    puff::Ref<puff::ParticleEffect> Particles;
    puff::Ref<puff::SkinnedMeshRenderer> Mesh;
    float MeshMax = 100;
    // The pulse clock.
    float CurentValue = 0;
    puff::AnimCurve Animation;
    float Speed = 10;
    float SpeedMax = 10;
    puff::Ref<puff::SceneObject> BabumParticles;

    void WasDamaged(float Amunt) override;
    // Takes Mesh from this object (for authoring).
    void Set();

    static void describe(puff::Schema<EnemyVisualPartMiganie>& s);

protected:
    void onFrame() override;
    void OnDead() override;
};
