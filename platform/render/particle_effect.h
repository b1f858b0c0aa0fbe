// A particle effect in the scene (bursts, puffs, the syringe's flow) on game time. It starts
// when its object becomes active (playOnActivate) and stops, clearing its particles, when the
// object is deactivated. Particles live in world space: detaching the effect to the scene
// root leaves them where they are, and when the effect's object is destroyed the particles
// already out finish their lives (the render system keeps them) while no new ones come.
#pragma once
#include "platform/core/object.h"
#include "platform/render/particle_system.h"

#include <memory>

namespace puff {

class SkinnedMeshRenderer;

class ParticleEffect final : public Behaviour {
    PUFF_TYPE(ParticleEffect)
public:
    static void describe(Schema<ParticleEffect>& s);

    // Authored settings (see ParticleSettings for their meaning).
    float duration = 1.0f;
    bool looping = true;
    float emissionRate = 20.0f;
    int burstCount = 0;
    int maxParticles = 500;
    float lifetime = 1.0f;
    float lifetimeJitter = 0.2f;
    float startSpeed = 3.0f;
    float speedJitter = 0.3f;
    float spreadDegrees = 25.0f;
    float emitRadius = 0.0f;
    float gravityModifier = 0.0f;
    float drag = 0.0f;
    float startSize = 0.3f;
    float endSize = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float simulationSpeed = 1.0f;
    std::string texture;  // texture name; empty: a soft round dot
    bool additive = false;
    int seed = 1;
    bool alongPath = false;
    bool playOnActivate = true;
    // Spawn on this skinned mesh's current surface instead of around the object.
    Ref<SkinnedMeshRenderer> emitFrom;

    // Takes the authored fields into the simulation again (after code changed them on an
    // effect already made); particles already out keep flying.
    void applySettings();
    void play();
    void stop();
    void stopAndClear();
    bool isPlaying() const;
    bool isAlive() const;
    size_t particleCount() const;
    void setSimulationSpeed(float speed);
    void setEmitFromSkinnedMesh(SkinnedMeshRenderer* renderer);

    // The simulation (made from the authored settings on first use).
    ParticleSystem& system();
    // Steps the effect by `dt` game seconds (the frame tick does this).
    void simulate(float dt);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onFrame() override;

private:
    ParticleSettings settingsFromFields() const;
    void followEmitter();
    std::shared_ptr<ParticleSystem> system_;
};

}  // namespace puff
