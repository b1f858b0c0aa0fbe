#include "game/props/Blast.h"

#include <algorithm>
#include <vector>

#include "game/enemies/CharacterPartController.h"
#include "game/enemies/DamagiablePart.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyPartControllerBase.h"
#include "game/props/DestructableUmflabile.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

namespace {

// The body part behind a hit box: on the collider's own object, or the part its hit box
// belongs to.
CharacterPartController* partOf(puff::SceneObject& o) {
    if (auto* part = o.get<CharacterPartController>()) return part;
    if (auto* box = o.get<DamagiablePart>()) return box->chars.get();
    return nullptr;
}

// Who the part belongs to, so that one enemy counts once: its body, else the enemy above it,
// else the part itself.
const void* ownerOf(CharacterPartController& part) {
    if (auto* body = part.enemy.get()) return body;
    if (auto* e = part.object().getInParent<Enemy>()) return e;
    return &part;
}

}  // namespace

BlastOutcome Blast(const puff::Vec3& centre, float radius, float force) {
    BlastOutcome out;
    // Push: a body is pushed once per collider of it in reach, along the line from the centre
    // to that collider. Refs, because the pushes may wake contact handlers that destroy things.
    {
        std::vector<puff::Ref<puff::Collider>> reached;
        for (puff::Collider* c : puff::Physics::overlapSphere(centre, radius)) reached.emplace_back(c);
        for (auto& c : reached) {
            if (!c) continue;
            puff::RigidBody* body = c->object().get<puff::RigidBody>();
            if (!body) continue;
            // A collider at the very centre has no direction and is not pushed.
            const puff::Vec3 away = puff::safeNormalize(c->transform().position() - centre);
            body->addForce(away * force, puff::ForceMode::Impulse);
        }
    }
    // Burst: hit boxes and inflatables on the hit-box layer. Collected first: a burst part
    // switches its hit boxes off, an inflatable destroys itself.
    std::vector<puff::Ref<CharacterPartController>> parts;
    std::vector<puff::Ref<DestructableUmflabile>> props;
    for (puff::Collider* c : puff::Physics::overlapSphere(centre, radius, puff::Layers::mask({"NoCollision"}))) {
        puff::SceneObject& o = c->object();
        if (CharacterPartController* part = partOf(o))
            if (std::find(parts.begin(), parts.end(), puff::Ref<CharacterPartController>(part)) == parts.end())
                parts.emplace_back(part);
        if (auto* prop = o.get<DestructableUmflabile>())
            if (std::find(props.begin(), props.end(), puff::Ref<DestructableUmflabile>(prop)) == props.end())
                props.emplace_back(prop);
    }
    // Counted as they are before the first burst: bursting a part takes its connected parts
    // with it, and what the blast reports must not depend on the order the query found them in.
    std::vector<const void*> owners;
    std::erase_if(parts, [](const puff::Ref<CharacterPartController>& p) { return !p || !p->IsAlive; });
    for (auto& p : parts) owners.push_back(ownerOf(*p));
    std::vector<const void*> enemies;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (CharacterPartController* p = parts[i].get()) p->DeadPart();  // nothing if it went with another
        ++out.parts;
        if (std::find(enemies.begin(), enemies.end(), owners[i]) == enemies.end()) enemies.push_back(owners[i]);
    }
    out.enemies = static_cast<int>(enemies.size());
    for (auto& p : props) {
        if (!p || p->Exploded) continue;
        p->Babum();
        ++out.props;
    }
    return out;
}
