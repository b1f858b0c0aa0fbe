/*
 * Holds shared references to orphaned effects: adopt() takes them in, simulate() steps and prunes
 * them, and collect() lists the drawable ones.
 */
#include "platform/render/detached_particles.h"

namespace puff {

void DetachedParticles::adopt(std::shared_ptr<ParticleSystem> effect, bool keepEmitting) {
    if (!effect) return;
    // Stopping comes before the alive test, so an effect that reports itself finished once stopped
    // is never stored.
    if (!keepEmitting) effect->stop();
    if (effect->isAlive()) effects_.push_back(std::move(effect));
}

void DetachedParticles::simulate(float dt) {
    for (auto& e : effects_) e->simulate(dt);
    std::erase_if(effects_, [](const std::shared_ptr<ParticleSystem>& e) { return !e->isAlive(); });
}

void DetachedParticles::collect(std::vector<ParticleDraw>& out) const {
    for (const auto& e : effects_)
        if (e->particleCount() > 0) out.push_back(e->drawItem());
}

}  // namespace puff
