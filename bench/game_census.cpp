// Which bodies Bullet simulates while the bot plays a level: awake dynamic bodies (not
// kinematic, not asleep), counted every tenth frame by what they belong to (a live, held or
// dead puppet, a severed bone, anything else by its object's name), averaged over the samples.
//   build/game_census [level]        (default 30)
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/game_headless.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/puppet.h"

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 30;
    gamebench::HeadlessGame g({.level = level});
    std::map<std::string, long> awake;
    long samples = 0;
    for (int f = 0; f < 20000 && g.results().empty(); ++f) {
        g.frame();
        if (f % 10 != 0) continue;
        ++samples;
        for (puff::RigidBody* b : g.engine().scene().findAll<puff::RigidBody>()) {
            if (!b->isActiveAndEnabled() || b->isKinematic() || b->isSleeping()) continue;
            std::string kind = b->object().name.find("Bone") != std::string::npos ? "severed bone" : b->object().name;
            for (const puff::Transform* t = &b->transform(); t; t = t->parent())
                if (const auto* p = t->object().get<puff::Puppet>()) {
                    kind = p->isDead() ? "puppet, dead" : p->isHeld() ? "puppet, held" : "puppet, live";
                    break;
                }
            ++awake[kind];
        }
    }
    std::printf("level %d, %ld samples: awake dynamic bodies per sample\n", level, samples);
    for (const auto& [kind, n] : awake)
        std::printf("  %-24s %.1f\n", kind.c_str(), static_cast<double>(n) / static_cast<double>(samples));
    return 0;
}
