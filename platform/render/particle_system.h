// A world-space particle effect (bursts, puffs, flows) simulated on the CPU for the dt it is
// given. Particles live in world space, so moving or losing the emitter never moves the ones
// already out; an effect detached from its owner keeps playing for as long as it is stepped.
#pragma once
#include "platform/core/random.h"
#include "platform/render/render_frame.h"
#include "platform/render/texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace puff {

struct ParticleSettings {
    float duration = 1.0f;       // seconds of emission per cycle
    bool looping = true;         // start the next cycle when one ends
    float emissionRate = 20.0f;  // particles per second
    int burstCount = 0;          // particles at the start of each cycle
    int maxParticles = 500;
    float lifetime = 1.0f;         // seconds
    float lifetimeJitter = 0.2f;   // ± fraction of lifetime
    float startSpeed = 3.0f;       // metres per second along the emission direction
    float speedJitter = 0.3f;      // ± fraction of startSpeed
    float spreadDegrees = 25.0f;   // half-angle of the emission cone around the emitter's +Y
    float emitRadius = 0.0f;       // spawn inside a sphere of this radius around the emitter
    float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    float drag = 0.0f;             // fraction of velocity lost per second
    float startSize = 0.3f;        // metres
    float endSize = 0.0f;          // size at the end of life (linear)
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float simulationSpeed = 1.0f;  // multiplies every dt
    TextureRef texture;            // null: a soft round dot
    bool additive = false;
    uint32_t seed = 1;
    // New particles are spread along the way the emitter moved since the last step, so a
    // fast emitter (a flying syringe) leaves an unbroken streak rather than dots a frame apart.
    bool alongPath = false;
};

class ParticleSystem {
public:
    explicit ParticleSystem(ParticleSettings settings = {});

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    void setSimulationSpeed(float speed) { settings_.simulationSpeed = speed; }

    // Starts a new cycle (with its burst) from the emitter; particles already out stay.
    void play();
    // Stops emitting; the particles out keep flying unless `clear` removes them now.
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    // Playing or still showing particles; an effect that is not alive can be dropped.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }

    // Where new particles start: the emitter's world matrix (position, and +Y as direction).
    void setEmitter(const glm::mat4& world);
    // Optional world-space points to spawn on (a mesh piece's current vertices) instead of
    // the emitter sphere; an empty list goes back to the emitter.
    void setEmitPoints(std::vector<glm::vec3> points);

    // Advances by `dt` game seconds × the simulation speed (at most 10 s at once); dt <= 0
    // changes nothing.
    void simulate(float dt);

    // What is drawn, made from the particles when first asked for after they changed: a run
    // that draws nothing (headless) never builds them.
    std::span<const Billboard> billboards() const;
    ParticleDraw drawItem() const;
    // How many times the billboards were built (for tests).
    long billboardBuilds() const { return billboardBuilds_; }

private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
    };
    void emitOne(const glm::vec3* at = nullptr);
    void emitBurst();  // burstCount particles, as many as fit
    int room() const;  // particles that may still be added under maxParticles
    void rebuildBillboards() const;

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    mutable std::vector<Billboard> billboards_;
    mutable bool billboardsStale_ = false;
    mutable long billboardBuilds_ = 0;
    std::vector<glm::vec3> emitPoints_;
    glm::mat4 emitter_{1.0f};
    glm::vec3 pathStart_{0.0f};  // where the emitter was at the last step (alongPath)
    bool hasPathStart_ = false;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    Rng rng_;  // the effect's own stream, from settings.seed
};

}  // namespace puff
