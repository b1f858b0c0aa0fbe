#include "platform/render/particle_system.h"

#include "platform/core/quit.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace puff {

namespace {
constexpr float Gravity = 9.81f;
// Large steps are cut into pieces so a long frame does not fling particles through the floor.
constexpr float MaxStep = 1.0f / 30.0f;
// Longer steps than this are simulated as this much (a paused game resuming, say).
constexpr float MaxSimulated = 10.0f;
}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)), rng_(settings_.seed) {}

void ParticleSystem::play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    pathStart_ = glm::vec3(emitter_[3]);
    hasPathStart_ = true;
    emitBurst();
    billboardsStale_ = true;
}

void ParticleSystem::stop(bool clear) {
    playing_ = false;
    if (clear) {
        particles_.clear();
        billboards_.clear();
    }
}

void ParticleSystem::setEmitter(const glm::mat4& world) { emitter_ = world; }

void ParticleSystem::setEmitPoints(std::vector<glm::vec3> points) { emitPoints_ = std::move(points); }

int ParticleSystem::room() const {
    return std::max(0, std::max(settings_.maxParticles, 0) - static_cast<int>(particles_.size()));
}

void ParticleSystem::emitBurst() {
    const int n = std::min(std::max(settings_.burstCount, 0), room());
    for (int i = 0; i < n; ++i) emitOne();
}

void ParticleSystem::emitOne(const glm::vec3* at) {
    if (static_cast<int>(particles_.size()) >= std::max(settings_.maxParticles, 0)) return;
    Particle p{};
    const glm::vec3 origin = at ? *at : glm::vec3(emitter_[3]);
    if (!emitPoints_.empty()) {
        p.position = emitPoints_[static_cast<size_t>(rng_.pick(static_cast<int>(emitPoints_.size())))];
    } else {
        p.position = origin;
        if (settings_.emitRadius > 0.0f) {
            // Uniform inside the sphere by rejection.
            for (int tries = 0; tries < 8; ++tries) {
                // Braces: the three draws happen left to right with every compiler.
                const glm::vec3 q{rng_.value() * 2 - 1, rng_.value() * 2 - 1, rng_.value() * 2 - 1};
                if (glm::dot(q, q) <= 1.0f) {
                    p.position += q * settings_.emitRadius;
                    break;
                }
            }
        }
    }
    // A direction inside the cone around the emitter's +Y.
    const float spread = glm::radians(std::clamp(settings_.spreadDegrees, 0.0f, 180.0f));
    const float cosMax = std::cos(spread);
    const float cosT = 1.0f - rng_.value() * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = rng_.value() * glm::two_pi<float>();
    const glm::vec3 local(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    glm::vec3 dir = glm::mat3(emitter_) * local;
    const float len = glm::length(dir);
    dir = len > 1e-8f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    const float speed = settings_.startSpeed * (1.0f + settings_.speedJitter * (rng_.value() * 2 - 1));
    p.velocity = dir * speed;
    p.lifetime = std::max(1e-3f, settings_.lifetime * (1.0f + settings_.lifetimeJitter * (rng_.value() * 2 - 1)));
    p.age = 0.0f;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    const float total = dt * std::max(settings_.simulationSpeed, 0.0f);
    if (!(total > 0.0f)) return;  // also refuses NaN
    float left = std::min(total, MaxSimulated);
    const float span = left;
    // The way the emitter went this step, for particles spread along it.
    const glm::vec3 pathTo(emitter_[3]);
    const glm::vec3 pathFrom = settings_.alongPath && hasPathStart_ ? pathStart_ : pathTo;
    pathStart_ = pathTo;
    hasPathStart_ = true;
    while (left > 0.0f && !quitRequested()) {
        const float h = std::min(left, MaxStep);
        left -= h;

        // Age and move what is out.
        const glm::vec3 g(0.0f, -Gravity * settings_.gravityModifier, 0.0f);
        const float keep = std::max(0.0f, 1.0f - settings_.drag * h);
        for (Particle& p : particles_) {
            p.age += h;
            p.velocity = (p.velocity + g * h) * keep;
            p.position += p.velocity * h;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

        // Emit for this piece of the cycle.
        if (playing_) {
            const float cycle = std::max(settings_.duration, 1e-3f);
            float step = h;
            while (step > 0.0f && playing_) {
                const float inCycle = std::clamp(cycle - cycleTime_, 0.0f, step);
                emitDebt_ += inCycle * std::max(settings_.emissionRate, 0.0f);
                // Whole particles owed, never more than there is room for: a huge rate fills
                // the effect up instead of counting down a float that 1 no longer changes.
                if (emitDebt_ >= 1.0f) {
                    const float whole = std::floor(emitDebt_);
                    emitDebt_ -= whole;
                    if (!(emitDebt_ >= 0.0f && emitDebt_ < 1.0f)) emitDebt_ = 0.0f;
                    const int n = static_cast<int>(std::min(whole, static_cast<float>(room())));
                    // The share of this step done by the end of this piece and by its start.
                    const float done = (span - left) / span, before = (span - left - h) / span;
                    for (int i = 0; i < n; ++i) {
                        if (pathFrom == pathTo) {
                            emitOne();
                            continue;
                        }
                        const float f = before + (done - before) * static_cast<float>(i + 1) / static_cast<float>(n);
                        const glm::vec3 at = glm::mix(pathFrom, pathTo, f);
                        emitOne(&at);
                    }
                }
                cycleTime_ += inCycle;
                step -= inCycle;
                if (cycleTime_ >= cycle) {
                    if (settings_.looping) {
                        cycleTime_ = 0.0f;
                        emitBurst();
                    } else {
                        playing_ = false;
                    }
                }
            }
        }
    }
    billboardsStale_ = true;
}

std::span<const Billboard> ParticleSystem::billboards() const {
    rebuildBillboards();
    return billboards_;
}

void ParticleSystem::rebuildBillboards() const {
    if (!billboardsStale_) return;
    billboardsStale_ = false;
    ++billboardBuilds_;
    billboards_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        billboards_[i] = Billboard{p.position, glm::mix(settings_.startSize, settings_.endSize, t),
                                   glm::mix(settings_.startColor, settings_.endColor, t)};
    }
}

ParticleDraw ParticleSystem::drawItem() const {
    rebuildBillboards();
    return ParticleDraw{billboards_, settings_.texture.get(), settings_.additive};
}

}  // namespace puff
