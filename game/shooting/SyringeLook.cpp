/*
 * Gives a syringe a coloured streak in flight and a tilted, rescaled pose once it is stuck.
 * onStart hooks the syringe's events: launch starts the trail at once, while the loss of physics
 * only sets a flag that the next onFrame acts on. The stuck pose is applied once and is final, so
 * no trail starts after it.
 */
#include "game/shooting/SyringeLook.h"

#include <cmath>
#include <vector>

#include "game/shooting/Bulet.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"

PUFF_DEFINE(SyringeLook, puff::Behaviour)

void SyringeLook::describe(puff::Schema<SyringeLook>& s) {
    s.field("TrailWidth", &SyringeLook::TrailWidth)
        .field("TrailTime", &SyringeLook::TrailTime)
        .field("TrailColor", &SyringeLook::TrailColor)
        .field("StuckScale", &SyringeLook::StuckScale)
        .field("StuckTilt", &SyringeLook::StuckTilt)
        .field("Tip", &SyringeLook::Tip);
}

bool SyringeLook::TrailPlaying() const { return trail_ && trail_->isPlaying(); }

puff::Color SyringeLook::trailColour() const {
    // Zero alpha means no colour was authored; it is then taken from a mesh named "Fluid", or
    // failing that a fixed pink.
    if (TrailColor.a > 0) return TrailColor;
    std::vector<puff::MeshRenderer*> meshes;
    object().getAllInChildren(meshes, true);
    for (puff::MeshRenderer* m : meshes) {
        if (m->object().name != "Fluid") continue;
        puff::Color c = m->materialList.empty() ? m->color : m->materialList.front().color;
        c.a = 1;
        return c;
    }
    return {1.0f, 0.35f, 0.48f, 1.0f};
}

void SyringeLook::onStart() {
    Bulet* bullet = object().get<Bulet>();
    if (!bullet) return;
    // The listeners test this Ref, so an event raised after the look is gone does nothing.
    puff::Ref<SyringeLook> self(this);
    bullet->OnFlay.add([self] {
        if (self) self->startTrail();
    });
    bullet->OnPhisicDisabled.add([self] {
        if (self) self->stickPending_ = true;
    });
}

void SyringeLook::startTrail() {
    puff::Scene* s = scene();
    if (!s || stuck_) return;
    if (!trail_) {
        // On the syringe itself rather than a child: one object less for each syringe out.
        auto& fx = object().add<puff::ParticleEffect>();
        const puff::Color c = trailColour();
        fx.playOnActivate = false;
        fx.looping = true;
        fx.duration = 1;
        fx.emissionRate = 260;
        // At 260 particles a second the cap of 160 is enough for a TrailTime of about 0.6 s.
        fx.maxParticles = 160;
        fx.lifetime = TrailTime;
        fx.lifetimeJitter = 0;
        fx.startSpeed = 0;
        fx.speedJitter = 0;
        fx.spreadDegrees = 0;
        fx.startSize = TrailWidth;
        fx.endSize = 0;
        fx.startColor = {c.r, c.g, c.b, 0.9f};
        fx.endColor = {1, 1, 1, 0};
        fx.alongPath = true;
        fx.applySettings();
        trail_ = &fx;
    }
    trail_->play();
    flying_ = true;
    last_ = transform().position();
}

void SyringeLook::onFrame() {
    if (stickPending_ && !stuck_) applyStuckLook();
    if (!flying_) return;
    // At rest (fallen to the ground) the streak ends too.
    const puff::Vec3 now = transform().position();
    // The limit is per frame: at 60 frames a second, 0.01 means slower than 0.6 units per second.
    if (stuck_ || glm::length(now - last_) < 0.01f) {
        flying_ = false;
        if (trail_) trail_->stop();
    }
    last_ = now;
}

void SyringeLook::applyStuckLook() {
    stuck_ = true;
    stickPending_ = false;
    flying_ = false;
    if (trail_) trail_->stop();
    // The child loop divides by k, so a zero, negative or non-finite StuckScale falls back to 1.
    const float k = std::isfinite(StuckScale) && StuckScale > 0 ? StuckScale : 1.0f;
    const puff::Quat r = glm::angleAxis(glm::radians(-StuckTilt), puff::Vec3(1, 0, 0));
    // The whole syringe turns and grows about its tip: x -> Tip + r * k * (x - Tip).
    puff::Transform& t = transform();
    const puff::Vec3 p = t.localPosition();
    const puff::Quat q = t.localRotation();
    const puff::Vec3 sc = t.localScale();
    // Shifts the origin so that the tip stays put. With no tilt, scale 1, k = 2 and the tip at 1,
    // the origin moves by -1 and the tip lands at -1 + 2 * 1 = 1. With a tilt this relies on equal
    // scale on all axes.
    t.setLocalPosition(p + q * (sc * (Tip - r * (k * Tip))));
    t.setLocalRotation(q * r);
    t.setLocalScale(sc * k);
    // What stays of its physics keeps its place: the inverse on each collider's object.
    const puff::Quat back = glm::inverse(r);
    for (puff::Transform* child : t.children()) {
        puff::SceneObject& o = child->object();
        if (!o.get<puff::Collider>()) continue;
        // Undoes the parent's change about the tip. With the tip at 1, k = 2 and a child at 3, the
        // child moves to 2, which the doubled parent shows at 3 again.
        child->setLocalPosition(Tip + back * ((child->localPosition() - Tip) / k));
        child->setLocalRotation(back * child->localRotation());
        child->setLocalScale(child->localScale() / k);
    }
}
