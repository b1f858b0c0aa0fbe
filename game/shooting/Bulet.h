// The syringe projectile that every thrown object carries. It rides in the hand as a kinematic
// body, flies on Flay, and on its first useful contact a short probe ray from
// Raycasttransform (against "NoCollision", the layer of every hit box) decides what was hit;
// the hit is delivered through IDamagiable. Whatever receives it usually sticks the syringe
// and strips its physics (DisableBulletFisics). The object dies 15 s after launch.
#pragma once
#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {
class Animator;
class ParticleEffect;
class RigidBody;
}  // namespace puff

class Enemy;

class Bulet : public puff::Behaviour {
    PUFF_TYPE(Bulet)
public:
    using Calback = std::function<void()>;
    // Listeners get the enemy that owns the hit box the probe ray found.
    using HittedEnemy = puff::Signal<Enemy&>;

    // Seconds from launch to the destruction of the syringe, stuck or not.
    static constexpr float kLifetime = 15;
    // Objects on this layer are passed through after the first touch.
    static constexpr int kPassThroughLayer = 12;
    // Colliders on this layer stay on a stuck syringe.
    static constexpr int kStuckLayer = 11;

    puff::Ref<puff::RigidBody> rig;
    puff::Vec3 FlayDirection{0};
    float FlayForce = 0;
    bool CanDamage = false;
    float Damage = 0;
    puff::Ref<puff::Animator> anim;
    std::string OnEnterTriger;
    puff::Ref<puff::SceneObject> Raycasttransform;
    float RaycastDistance = 1;
    puff::Ref<puff::ParticleEffect> CurgeParticle;
    puff::Event OnInject;
    puff::Event OnFlay;
    puff::Event OnPhisicDisabled;
    HittedEnemy OnEnemyHited;
    Calback callPart;

    virtual void Flay();
    virtual void IsInsideEnemy(Enemy& enemy);
    virtual void DisableBulletFisics();
    void StartParticleFlow(Calback call, float time);
    void StopParticle();

    // The contact handler; derived projectiles may extend it.
    void onContactBegin(const puff::Contact& c) override;
    void onTriggerEnter(puff::Collider& other) override;

    bool physicsStripped() const { return stripped_; }
    // Thrown from the hand: its first delivered hit counts for the run's accuracy.
    bool CountsForAccuracy = false;
    // Syringes whose launch put the game into slow motion and that have not given it back.
    static int slowMotionHolders() { return slowHolders_; }

    static void describe(puff::Schema<Bulet>& s);

protected:
    void onDestroy() override;
    // Ends slow motion through the camera rig (the hit paths call it unconditionally).
    void unsetSlowMotion();
    // Gives back this syringe's hold on slow motion; the last holder ends it.
    void releaseSlowMotion();
    void lightImpact();
    // This syringe delivered a hit; the first one of a thrown syringe counts as a hit.
    void countHit();

private:
    bool stripped_ = false;
    bool holdsSlowMotion_ = false;
    static inline int slowHolders_ = 0;
};
