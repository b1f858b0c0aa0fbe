/*
 * Connects a particle simulation to the life of a scene object. The authored fields are copied
 * into a ParticleSystem when it is made, and again only on request. Enabling can start it, each
 * frame steps it, and disabling clears it. On destruction a system that is still alive is passed
 * to the render system, which is why it is held by shared pointer.
 */
#include "platform/render/particle_effect.h"

#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/texture_library.h"

namespace puff {

PUFF_DEFINE(ParticleEffect, Behaviour)

void ParticleEffect::describe(Schema<ParticleEffect>& s) {
    s.field("duration", &ParticleEffect::duration)
        .field("looping", &ParticleEffect::looping)
        .field("emissionRate", &ParticleEffect::emissionRate)
        .range(0, 100000)
        .field("burstCount", &ParticleEffect::burstCount)
        .range(0, 100000)
        .field("maxParticles", &ParticleEffect::maxParticles)
        .range(0, 100000)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("lifetimeJitter", &ParticleEffect::lifetimeJitter)
        .field("startSpeed", &ParticleEffect::startSpeed)
        .field("speedJitter", &ParticleEffect::speedJitter)
        .field("spreadDegrees", &ParticleEffect::spreadDegrees)
        .field("emitRadius", &ParticleEffect::emitRadius)
        .field("gravityModifier", &ParticleEffect::gravityModifier)
        .field("drag", &ParticleEffect::drag)
        .field("startSize", &ParticleEffect::startSize)
        .field("endSize", &ParticleEffect::endSize)
        .field("startColor", &ParticleEffect::startColor)
        .field("endColor", &ParticleEffect::endColor)
        .field("simulationSpeed", &ParticleEffect::simulationSpeed)
        .field("texture", &ParticleEffect::texture)
        .field("additive", &ParticleEffect::additive)
        .field("seed", &ParticleEffect::seed)
        .field("alongPath", &ParticleEffect::alongPath)
        .field("playOnActivate", &ParticleEffect::playOnActivate)
        .field("emitFrom", &ParticleEffect::emitFrom)
        .op("Play", &ParticleEffect::play)
        .op("Stop", &ParticleEffect::stop)
        .op("SetSimulationSpeed", &ParticleEffect::setSimulationSpeed);
}

ParticleSettings ParticleEffect::settingsFromFields() const {
    ParticleSettings p;
    p.duration = duration;
    p.looping = looping;
    p.emissionRate = emissionRate;
    p.burstCount = burstCount;
    p.maxParticles = maxParticles;
    p.lifetime = lifetime;
    p.lifetimeJitter = lifetimeJitter;
    p.startSpeed = startSpeed;
    p.speedJitter = speedJitter;
    p.spreadDegrees = spreadDegrees;
    p.emitRadius = emitRadius;
    p.gravityModifier = gravityModifier;
    p.drag = drag;
    p.startSize = startSize;
    p.endSize = endSize;
    p.startColor = startColor.vec();
    p.endColor = endColor.vec();
    p.simulationSpeed = simulationSpeed;
    // The texture name is looked up here, so a changed name has no effect until the settings are
    // applied again.
    p.texture = TextureLibrary::texture(texture);
    p.additive = additive;
    // A negative seed wraps: -1 becomes 4294967295.
    p.seed = static_cast<uint32_t>(seed);
    p.alongPath = alongPath;
    return p;
}

// Uses the field values as they stand at the first call; later edits need applySettings.
ParticleSystem& ParticleEffect::system() {
    if (!system_) system_ = std::make_shared<ParticleSystem>(settingsFromFields());
    return *system_;
}

void ParticleEffect::followEmitter() {
    ParticleSystem& s = system();
    s.setEmitter(transform().localToWorld());
    if (SkinnedMeshRenderer* r = emitFrom.get()) {
        std::vector<Vec3> points;
        r->worldVertices(points, 256);
        s.setEmitPoints(std::move(points));
    } else {
        // Drops points left from an earlier mesh; otherwise new particles would go on spawning on
        // them.
        s.setEmitPoints({});
    }
}

// Replaces the settings only. The random stream is seeded when the system is made, so a changed
// seed does not restart it.
void ParticleEffect::applySettings() { system().settings() = settingsFromFields(); }

void ParticleEffect::play() {
    // Has to come first: play fires the burst at once from the stored emitter and records it as
    // the start of the path.
    followEmitter();
    system().play();
}

void ParticleEffect::stop() { system().stop(false); }

void ParticleEffect::stopAndClear() { system().stop(true); }

// This and the two queries below test the pointer rather than call system(), so asking never
// creates a simulation.
bool ParticleEffect::isPlaying() const { return system_ && system_->isPlaying(); }

bool ParticleEffect::isAlive() const { return system_ && system_->isAlive(); }

size_t ParticleEffect::particleCount() const { return system_ ? system_->particleCount() : 0; }

void ParticleEffect::setSimulationSpeed(float speed) {
    // Stored in the field as well, so that a later applySettings does not bring the old speed
    // back.
    simulationSpeed = speed;
    system().setSimulationSpeed(speed);
}

void ParticleEffect::setEmitFromSkinnedMesh(SkinnedMeshRenderer* renderer) {
    emitFrom = Ref<SkinnedMeshRenderer>(renderer);
}

void ParticleEffect::simulate(float dt) {
    ParticleSystem& s = system();
    // Where new particles start matters only while it emits (a mesh's vertices cost a skin
    // of the mesh); one that is not alive has nothing to move either.
    if (s.isPlaying()) followEmitter();
    // An effect that has stopped is still stepped until its last particle has died.
    if (s.isAlive()) s.simulate(dt);
}

// Makes the system up front, so the settings are read and the texture looked up before the first
// play.
void ParticleEffect::onCreate() { system(); }

void ParticleEffect::onEnable() {
    if (playOnActivate) play();
}

void ParticleEffect::onDisable() {
    // Going away with the object: the particles out are handed over in onDestroy instead.
    if (object().destroying()) return;
    // An object enabled again starts without particles from before.
    stopAndClear();
}

void ParticleEffect::onDestroy() {
    if (!system_ || !system_->isAlive()) return;
    // The adopter shares ownership, so the particles outlive this component. Without a render
    // system they go when the pointer is reset.
    if (RenderSystem* rs = RenderSystem::instance()) rs->detachedParticles().adopt(system_, false);
    system_.reset();
}

void ParticleEffect::onFrame() { simulate(Time::delta()); }

}  // namespace puff
