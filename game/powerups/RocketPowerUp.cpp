#include "game/powerups/RocketPowerUp.h"

#include <vector>

#include "game/powerups/ArmDetonation.h"
#include "game/powerups/RocketExplousionObject.h"
#include "game/shooting/Bulet.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(RocketPowerUp, puff::Behaviour)

void RocketPowerUp::describe(puff::Schema<RocketPowerUp>& s) {
    s.field("DamageDeal", &RocketPowerUp::DamageDeal)
        .field("AddingForce", &RocketPowerUp::AddingForce)
        .field("Radius", &RocketPowerUp::Radius)
        .field("Exploded", &RocketPowerUp::Exploded)
        .field("BabumTimeEntered", &RocketPowerUp::BabumTimeEntered)
        .field("BabumTimeNotEntered", &RocketPowerUp::BabumTimeNotEntered)
        .field("RocketPlayable", &RocketPowerUp::RocketPlayable)
        .op("EnableFlayTimer", &RocketPowerUp::EnableFlayTimer)
        .op("Babum", &RocketPowerUp::Babum);
}

namespace {
// The blasts of the effect that are switched on in it (the effect's own root may still be
// off): a blast inside a part of the effect switched off is left with its own values.
void collectBlasts(puff::SceneObject& o, std::vector<RocketExplousionObject*>& out) {
    std::vector<RocketExplousionObject*> here;
    o.getAll(here);
    out.insert(out.end(), here.begin(), here.end());
    for (puff::Transform* child : o.transform().children())
        if (child->object().activeSelf()) collectBlasts(child->object(), out);
}
}  // namespace

void RocketPowerUp::onCreate() { ArmDetonation(*this); }

void RocketPowerUp::EnableFlayTimer(float time) { invoke("Babum", time); }

void RocketPowerUp::Babum() {
    if (Exploded) return;
    Exploded = true;
    if (puff::SceneObject* effect = RocketPlayable.get()) {
        std::vector<RocketExplousionObject*> blasts;
        collectBlasts(*effect, blasts);
        for (RocketExplousionObject* b : blasts) {
            b->DamageDeal = DamageDeal;
            b->Radius = Radius;
            b->AddingForce = AddingForce;
        }
        effect->setActive(true);
        effect->transform().setParent(nullptr, true);
        // Upright at the point of the strike, however the rocket lies.
        effect->transform().setRotation(puff::Quat(1, 0, 0, 0));
        destroyObject(*effect, 5);
    }
    destroyObject(object(), 7);
}
