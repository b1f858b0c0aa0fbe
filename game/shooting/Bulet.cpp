/*
 * Flay detaches the projectile, pushes it and arms it. An armed contact then looks for a boat on
 * the touched collider and for an enemy or damage receiver along a ray from the probe; dealing
 * damage disarms it. Slow motion is governed by a count of holders: a projectile takes at most one
 * share at launch and has to give it back once, on a contact or on destruction. Accuracy is scored
 * at most once while CountsForAccuracy is set.
 */
#include "game/shooting/Bulet.h"

#include <vector>

#include "game/shooting/IBulTrig.h"
#include "game/shooting/IDamagiable.h"
#include "game/shooting/ShootingHooks.h"
#include "game/shooting/ThrowAccuracy.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"

PUFF_DEFINE(Bulet, puff::Behaviour)

void Bulet::describe(puff::Schema<Bulet>& s) {
    s.field("rig", &Bulet::rig)
        .field("FlayDirection", &Bulet::FlayDirection)
        .field("FlayForce", &Bulet::FlayForce)
        .field("CanDamage", &Bulet::CanDamage)
        .field("Damage", &Bulet::Damage)
        .field("anim", &Bulet::anim)
        .field("OnEnterTriger", &Bulet::OnEnterTriger)
        .field("Raycasttransform", &Bulet::Raycasttransform)
        .field("RaycastDistance", &Bulet::RaycastDistance)
        .field("CurgeParticle", &Bulet::CurgeParticle)
        .field("OnInject", &Bulet::OnInject)
        .field("OnFlay", &Bulet::OnFlay)
        .field("OnPhisicDisabled", &Bulet::OnPhisicDisabled)
        .op("Flay", &Bulet::Flay)
        .op("DisableBulletFisics", &Bulet::DisableBulletFisics)
        .op("StopParticle", &Bulet::StopParticle);
}

void Bulet::Flay() {
    puff::RigidBody* body = rig.get();
    // Kinematic mode goes off before the impulse, because a kinematic body does not respond to
    // forces.
    if (body) body->setKinematic(false);
    // Unparented before the push, so the thrower's movement no longer carries the projectile
    // along.
    transform().setParent(nullptr, true);
    // The direction is not normalised here, so its length scales the impulse too: length 2 with
    // force 5 gives 10.
    if (body) body->addForce(FlayDirection * FlayForce, puff::ForceMode::Impulse);
    CanDamage = true;
    destroyObject(object(), kLifetime);
    if (ShootingHooks::SetSlowMou) {
        ShootingHooks::SetSlowMou();
        // A second Flay must not take a second share, since only one is ever given back and the
        // count would stay above zero.
        if (!holdsSlowMotion_) {
            holdsSlowMotion_ = true;
            ++slowHolders_;
        }
    }
    OnFlay.raise();
}

void Bulet::onContactBegin(const puff::Contact& c) {
    puff::SceneObject& other = c.other.object();
    // A pass-through object only has its collisions with this projectile switched off. Returning
    // here keeps the projectile armed and its slow motion held for the real target.
    if (other.layer == kPassThroughLayer) {
        puff::Collider* mine = nullptr;
        // The collider on the body's own object is preferred; the one named by the contact stands
        // in when there is no body or it has no collider.
        if (puff::RigidBody* body = rig.get()) mine = body->object().get<puff::Collider>();
        if (!mine) mine = &c.collider;
        puff::Physics::ignoreCollision(c.other, *mine);
        return;
    }
    if (!CanDamage) return;
    if (puff::RigidBody* body = rig.get()) body->setUseGravity(true);

    if (Raycasttransform) {
        const puff::Transform& probe = Raycasttransform->transform();
        puff::RayHit hit;
        // The contact tells what was touched, but this ray decides which enemy or receiver is
        // struck. It may find nothing within RaycastDistance, and then only a boat can be damaged.
        const bool found = puff::Physics::raycast(probe.position(), probe.forward(), RaycastDistance,
                                                  puff::Layers::mask({"NoCollision"}), &hit);
        const puff::Vec3 point = c.firstPoint().point;

        // A boat is recognised by the touched collider itself, whatever the probe finds.
        if (ShootingHooks::FindBoat)
            if (IDamagiable* boat = ShootingHooks::FindBoat(other)) {
                if (anim && !OnEnterTriger.empty()) anim->setTrigger(OnEnterTriger);
                boat->Damage(*this, c.relativeVelocity, point);
                // Disarmed for later contacts, yet this one goes on: if the probe also finds a
                // receiver, both are damaged.
                CanDamage = false;
                lightImpact();
                countHit();
            }

        if (found && hit.collider) {
            puff::SceneObject& hitObject = hit.collider->object();
            if (ShootingHooks::FindEnemy)
                if (Enemy* enemy = ShootingHooks::FindEnemy(hitObject)) {
                    // Reporting an enemy does not disarm the projectile; that happens below, if
                    // the same object also has a damage receiver.
                    unsetSlowMotion();
                    countHit();
                    IsInsideEnemy(*enemy);
                }
            if (IDamagiable* target = hitObject.get<IDamagiable>()) {
                // After the enemy branch this is a second call for the same hit. The share is
                // already given back by then, so the count does not drop twice.
                unsetSlowMotion();
                if (anim && !OnEnterTriger.empty()) anim->setTrigger(OnEnterTriger);
                target->Damage(*this, c.relativeVelocity, point);
                CanDamage = false;
                lightImpact();
                countHit();
                OnInject.raise();
            }
        }
    }
    // The first armed contact gives back the slow motion of the launch, hit or miss, so a
    // throw that finds nothing does not leave the game slowed down.
    releaseSlowMotion();
}

void Bulet::onTriggerEnter(puff::Collider& other) {
    // A projectile already marked for destruction may still get trigger events, and these must not
    // reach the receiver.
    if (object().destroying()) return;
    if (IBulTrig* trig = other.object().get<IBulTrig>()) trig->Hited(*this);
}

void Bulet::IsInsideEnemy(Enemy& enemy) {
    if (OnEnemyHited.hasListeners()) OnEnemyHited.raise(enemy);
}

void Bulet::StartParticleFlow(Calback call, float time) {
    puff::ParticleEffect* flow = CurgeParticle.get();
    // Without a particle effect nothing is scheduled and the callback is not kept, so it never
    // runs.
    if (!flow) return;
    flow->object().setActive(true);
    flow->play();
    callPart = std::move(call);
    invoke("StopParticle", time);
}

void Bulet::StopParticle() {
    puff::ParticleEffect* flow = CurgeParticle.get();
    if (!flow) return;
    flow->stop();
    if (callPart) callPart();
}

void Bulet::DisableBulletFisics() {
    // Two receivers may strip the same syringe in one contact (a boat and a hit box): the
    // body and colliders go once. They are switched off at once so that no later physics
    // step of this frame moves or reports them; the components go at the end of the frame.
    if (!stripped_) {
        stripped_ = true;
        if (puff::RigidBody* body = rig.get()) {
            body->setEnabled(false);
            if (scene()) scene()->destroy(*body);
        }
        // Cleared so that later contacts and calls find no body instead of one that is due for
        // destruction.
        rig.reset();
        std::vector<puff::Collider*> colliders;
        object().getAllInChildren(colliders, true);
        for (puff::Collider* col : colliders) {
            if (col->object().layer == kStuckLayer) continue;
            col->setEnabled(false);
            if (scene()) scene()->destroy(*col);
        }
    }
    // Raised on repeated calls too, although the strip happens once, so listeners have to tolerate
    // more than one notification.
    OnPhisicDisabled.raise();
}

// Covers a projectile that expires without an armed contact; otherwise its share would keep the
// count above zero and the last release would never end the slow motion.
void Bulet::onDestroy() { releaseSlowMotion(); }

void Bulet::unsetSlowMotion() {
    // A struck target ends the slow motion at once, even while other projectiles hold a share.
    // Only the count is guarded by this projectile's own flag.
    if (ShootingHooks::UnsetSlowMou) ShootingHooks::UnsetSlowMou();
    if (holdsSlowMotion_) {
        holdsSlowMotion_ = false;
        --slowHolders_;
    }
}

void Bulet::releaseSlowMotion() {
    if (!holdsSlowMotion_) return;
    holdsSlowMotion_ = false;
    // With two holders the first release goes from 2 to 1 and leaves the slow motion on; the
    // second reaches 0 and ends it. The decrement comes before the hook test, so the count stays
    // right when the hook is empty.
    if (--slowHolders_ == 0 && ShootingHooks::UnsetSlowMou) ShootingHooks::UnsetSlowMou();
}

void Bulet::countHit() {
    if (!CountsForAccuracy) return;
    // One contact can call this for a boat, an enemy and a receiver; clearing the flag makes them
    // add a single hit.
    CountsForAccuracy = false;
    ++ThrowAccuracy::Hits;
}

void Bulet::lightImpact() {
    if (ShootingHooks::LightImpact) ShootingHooks::LightImpact();
}
