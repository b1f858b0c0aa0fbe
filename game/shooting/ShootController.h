// Turns a touch or a click into a syringe throw. One syringe waits in the hand socket; a press
// aims at the world point under the finger and sets the hand's "throw" trigger, and the
// throw clip's release event (BulletGoFlay) launches the syringe from wherever the hand holds
// it toward that point. The next syringe is readied DelayToNext seconds after each launch;
// presses while none is ready are dropped. So that the hand is never seen empty, the next
// syringe already comes into it ShowNextAfter seconds after a launch, sliding and growing
// into the socket over ShowNextTime; it can be thrown only once it is readied.
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace puff {
class Animator;
class Camera;
class VirtualCamera;
}  // namespace puff

class Bulet;

class ShootController : public puff::Behaviour {
    PUFF_TYPE(ShootController)
public:
    static inline puff::Ref<ShootController> Instance;

    puff::TemplateRef Bullet;
    puff::Ref<puff::SceneObject> Position;
    bool Presed = false;
    puff::Ref<Bulet> CurentBullet;
    puff::Vec3 LastDirectio{0};
    puff::Ref<puff::Animator> HandAnim;
    float DelayToNext = 1;
    float RayDistance = 6;
    bool UseRayShooting = true;
    puff::Ref<puff::VirtualCamera> Vcamera;
    bool SetCameraData = false;
    puff::Ref<puff::Camera> mainCamera;
    bool UseHybrideDistance = false;
    puff::Event WasShoted;
    // The shop skin the skin setter armed: its id (-1: the default syringe or a power-up) and
    // its template. `CurentBulletSkin` is the skin of the syringe in the hand: BulletSkin
    // while `Bullet` is that template, else -1 (another projectile was swapped in).
    int BulletSkin = -1;
    puff::TemplateRef BulletSkinTemplate;
    int CurentBulletSkin = -1;
    float ShowNextAfter = 0.2f;  // authored; below 0 (or not before DelayToNext): not shown early
    float ShowNextTime = 0.5f;
    // Authored: the syringe in the hand is drawn at this share of its size, so that the raised
    // hand does not hide the arena a step from the camera; it flies and sticks at full size.
    float HandScale = 1;
    // The syringe coming into the hand, not yet ready to throw.
    puff::Ref<Bulet> NextBullet;

    void PrepareCurentBullet();
    // Starts the next syringe coming into the hand (a delayed call after each launch).
    void ShowNextBullet();
    // Arms a throw at a world-space aim point.
    void Shoot(puff::Vec3 Direction);
    void BulletGoFlay();
    // Aims from a screen position in pixels (y up; z 0 for touches).
    void TrayShoot(puff::Vec3 NewPos);
    void TrayToShootRays(puff::Vec3 NewPos);
    void TrayToShootRaycasting();

    void onPhysicsTick() override;

    static void describe(puff::Schema<ShootController>& s);

protected:
    void onCreate() override;
    void onStart() override;

private:
    // The syringe coming into the hand when it is a copy of the current template, placed
    // home; any other one is thrown away.
    puff::SceneObject* takeNextBullet();
    static void setPhysicsEnabled(puff::SceneObject& syringe, bool on);
    puff::Routine slideNextIn(puff::Ref<Bulet> next, puff::Vec3 home, puff::Vec3 scale);
    puff::TemplateRef nextTemplate_;
    puff::Vec3 nextHome_{0};
    puff::Vec3 nextScale_{1};
    puff::Vec3 flyScale_{1};  // the local scale the syringe in the hand is thrown at
};
