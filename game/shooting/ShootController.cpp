/*
 * Runs the cycle of aiming, releasing and refilling the hand. onPhysicsTick turns a press into an
 * aim point, which Shoot stores while it triggers the hand animation; BulletGoFlay later launches
 * CurentBullet at that point and schedules the refill. ShowNextBullet may first bring in
 * NextBullet as a mere picture, which PrepareCurentBullet then takes over or replaces with a fresh
 * copy. CurentBullet is the gate for throwing: while it is null, presses and release events do
 * nothing.
 */
#include "game/shooting/ShootController.h"

#include <algorithm>
#include <vector>

#include "game/run/GameManager.h"
#include "game/run/RunHooks.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/ShootingHooks.h"
#include "game/shooting/ThrowAccuracy.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_system.h"

PUFF_DEFINE(ShootController, puff::Behaviour)

void ShootController::describe(puff::Schema<ShootController>& s) {
    s.field("Bullet", &ShootController::Bullet)
        .field("Position", &ShootController::Position)
        .field("Presed", &ShootController::Presed)
        .field("CurentBullet", &ShootController::CurentBullet)
        .field("LastDirectio", &ShootController::LastDirectio)
        .field("HandAnim", &ShootController::HandAnim)
        .field("DelayToNext", &ShootController::DelayToNext)
        .field("RayDistance", &ShootController::RayDistance)
        .field("UseRayShooting", &ShootController::UseRayShooting)
        .field("Vcamera", &ShootController::Vcamera)
        .field("SetCameraData", &ShootController::SetCameraData)
        .field("mainCamera", &ShootController::mainCamera)
        .field("UseHybrideDistance", &ShootController::UseHybrideDistance)
        .field("WasShoted", &ShootController::WasShoted)
        .field("ShowNextAfter", &ShootController::ShowNextAfter)
        .field("ShowNextTime", &ShootController::ShowNextTime)
        .field("HandScale", &ShootController::HandScale)
        .op("PrepareCurentBullet", &ShootController::PrepareCurentBullet)
        .op("ShowNextBullet", &ShootController::ShowNextBullet)
        .op("BulletGoFlay", &ShootController::BulletGoFlay);
}

// A new shooter takes over Instance and starts the throw count afresh.
void ShootController::onCreate() {
    Instance = this;
    ThrowAccuracy::Reset();
}

void ShootController::onStart() {
    puff::Camera* cam = ShootingHooks::MainCamera ? ShootingHooks::MainCamera() : nullptr;
    mainCamera = cam ? cam : puff::Camera::main();
    if (!ShootingHooks::ArmShooter || !ShootingHooks::ArmShooter(*this)) PrepareCurentBullet();
}

void ShootController::onPhysicsTick() {
    // Without a GameManager throwing is allowed; only one that exists and is not playing blocks
    // it.
    if (GameManager::Instance && !GameManager::Instance->IsPlaying) return;
    puff::Input* input = puff::Input::instance();
    if (!input) return;

    // A lifted (or cancelled) finger cancels the whole tick; so does a finger that went down
    // on the user interface.
    bool beganOverUi = false;
    for (const puff::Touch& t : input->touches()) {
        if (t.phase == puff::TouchPhase::Began && puff::Ui::isPointerOverElement(t.fingerId)) beganOverUi = true;
        if (puff::touchEnds(t.phase)) return;
    }
    if (beganOverUi) return;

    if (input->mouseHeld(0)) {
        if (puff::Ui::isPointerOverElement() || (RunHooks::PointerOverUIObject && RunHooks::PointerOverUIObject()))
            return;
        // Presed makes a held button count as one press: it is set on the tick that aims and
        // cleared on a tick that finds the button up.
        if (!Presed) {
            Presed = true;
            TrayShoot(input->mousePosition());
        }
    } else {
        Presed = false;
    }

    // A mouse press and a touch in the same tick still arm a single throw, because Shoot only
    // stores the aim and sets the trigger; the last aim wins.
    for (const puff::Touch& t : input->touches())
        if (t.phase == puff::TouchPhase::Began) TrayShoot(puff::Vec3(t.position.x, t.position.y, 0));
}

void ShootController::TrayShoot(puff::Vec3 NewPos) {
    if (UseRayShooting) TrayToShootRays(NewPos);
    else TrayToShootRaycasting();
}

void ShootController::TrayToShootRays(puff::Vec3 NewPos) {
    if (!CurentBullet) return;
    puff::Camera* cam = mainCamera.get();
    if (!cam) return;
    const puff::ViewRay ray = cam->screenPointToRay(NewPos);
    puff::Vec3 aim = ray.pointAt(RayDistance);
    // With RayDistance 6 the aim is 6 units along the ray. In hybrid mode a hit box found at 15
    // units moves the aim to 15, so the throw converges on what the finger covers; a miss keeps
    // the 6.
    if (UseHybrideDistance) {
        puff::RayHit hit;
        if (puff::Physics::raycast(ray.origin, ray.direction, puff::kInfinity, puff::Layers::mask({"NoCollision"}),
                                   &hit))
            aim = hit.point;
    }
    Shoot(aim);
}

void ShootController::TrayToShootRaycasting() {
    puff::Camera* cam = mainCamera.get();
    puff::Input* input = puff::Input::instance();
    if (!cam || !input) return;
    const puff::ViewRay ray = cam->screenPointToRay(input->mousePosition());
    puff::RayHit hit;
    if (puff::Physics::raycast(ray.origin, ray.direction, puff::kInfinity, puff::Layers::mask({"NoCollision"}), &hit)) {
        puff::log::error("HitFinded");
        Shoot(hit.point);
    } else {
        // Nothing under the pointer: throw at the fixed distance, as the default mode does.
        Shoot(ray.pointAt(RayDistance));
    }
}

// Launches nothing itself. A second press before the release event only replaces LastDirectio, so
// the syringe goes to the newest aim point.
void ShootController::Shoot(puff::Vec3 Direction) {
    if (!CurentBullet) return;
    LastDirectio = Direction;
    if (puff::Animator* hand = HandAnim.get()) hand->setTrigger("throw");
}

void ShootController::BulletGoFlay() {
    Bulet* bullet = CurentBullet.get();
    if (!bullet) return;
    puff::Transform& t = bullet->transform();
    // Measured at release and not at the press, because the animated hand has moved the syringe
    // since. The rotation below looks along -d, so the syringe's forward axis points away from its
    // flight, as it does for the copies made in MultiplerBullet.
    const puff::Vec3 d = puff::safeNormalize(LastDirectio - t.position());
    // An aim point exactly at the syringe gives no direction: it keeps its rotation.
    if (d != puff::Vec3(0)) t.setRotation(puff::lookRotation(-d, puff::kUp));
    bullet->FlayDirection = d;
    if (SetCameraData)
        if (puff::VirtualCamera* vcam = Vcamera.get()) {
            vcam->setFollow(&t);
            vcam->setLookAt(&t);
        }
    t.setLocalScale(flyScale_);  // full size before it leaves the hand
    bullet->CountsForAccuracy = true;
    // Counted at launch, so presses dropped for want of a syringe do not lower the accuracy.
    ++ThrowAccuracy::Throws;
    bullet->Flay();
    if (const char* kind = ShootingHooks::PowerUpKind ? ShootingHooks::PowerUpKind(*bullet) : nullptr)
        PUFF_TRACE("throw", {"skin", CurentBulletSkin}, {"powerUp", kind});
    else PUFF_TRACE("throw", {"skin", CurentBulletSkin});
    puff::playSound("throw");
    // The hand must let go before the refill: PrepareCurentBullet destroys whatever CurentBullet
    // still names, which would be the syringe in flight, and ShowNextBullet refuses to work while
    // it is set.
    CurentBullet = nullptr;
    // With the default timings the next syringe appears 0.2 s after launch, is home at about 0.7 s
    // and can be thrown at 1 s.
    invoke("PrepareCurentBullet", DelayToNext);
    WasShoted.raise();
    // After the listeners: one of them may change the template the next syringe is made of.
    if (ShowNextAfter >= 0 && ShowNextAfter < DelayToNext) invoke("ShowNextBullet", ShowNextAfter);
}

void ShootController::ShowNextBullet() {
    // Does nothing when a syringe is already in the hand or on its way, so two never share the
    // socket.
    if (!scene() || CurentBullet || NextBullet || !Bullet || Bullet->empty()) return;
    puff::Transform* socket = Position ? &Position->transform() : &transform();
    puff::SceneObject& copy = scene()->instantiate(*Bullet, socket);
    copy.transform().setParent(socket, false);
    Bulet* next = copy.get<Bulet>();
    if (!next) {
        scene()->destroy(copy);
        return;
    }
    // Only a picture until it is readied: its body and colliders stay out of the world.
    setPhysicsEnabled(copy, false);
    NextBullet = next;
    // Kept so that takeNextBullet can tell whether the template was swapped while this copy was
    // coming in.
    nextTemplate_ = Bullet;
    // Pose and scale must be read before the lines below move and shrink the copy, since
    // takeNextBullet restores them from here.
    nextHome_ = copy.transform().localPosition();
    nextScale_ = copy.transform().localScale();
    // From below the palm, small, up into the socket.
    copy.transform().setLocalPosition(nextHome_ + puff::Vec3(0, -0.22f, 0.06f));
    // The same 0.4 share that slideNextIn starts from, so its first step does not jump. With
    // HandScale 0.5 the copy grows from 0.2 to 0.5 of its own size.
    copy.transform().setLocalScale(nextScale_ * (0.4f * HandScale));
    startRoutine(slideNextIn(NextBullet, nextHome_, nextScale_ * HandScale));
}

puff::Routine ShootController::slideNextIn(puff::Ref<Bulet> next, puff::Vec3 home, puff::Vec3 scale) {
    const puff::Vec3 from = next ? next->transform().localPosition() : home;
    // A zero or negative ShowNextTime would break the division below; 0.01 s makes the slide
    // practically instant.
    const float seconds = ShowNextTime > 0 ? ShowNextTime : 0.01f;
    for (float t = 0; next && next == NextBullet && t < 1;) {
        co_await puff::nextFrame();
        // The syringe may have been readied or destroyed during the wait. Going on would drag a
        // syringe that is already in the hand back to a pose of the slide.
        if (!next || next != NextBullet) co_return;
        t = std::min(1.0f, t + puff::Time::delta() / seconds);
        // Eases out, fast at first and slow at the end: halfway through the time, e is 0.75 and
        // the scale share 0.85.
        const float e = 1 - (1 - t) * (1 - t);
        next->transform().setLocalPosition(from + (home - from) * e);
        next->transform().setLocalScale(scale * (0.4f + 0.6f * e));
    }
}

// Clears NextBullet whatever the outcome, which also ends a slide still running. A null result
// tells PrepareCurentBullet to make a fresh copy.
puff::SceneObject* ShootController::takeNextBullet() {
    Bulet* next = NextBullet.get();
    NextBullet = nullptr;
    if (!next) return nullptr;
    if (!scene() || nextTemplate_ != Bullet) {
        if (scene()) scene()->destroy(next->object());
        return nullptr;
    }
    next->transform().setLocalPosition(nextHome_);
    // The scale without HandScale, because PrepareCurentBullet applies that itself; leaving it in
    // would turn 0.5 into 0.25.
    next->transform().setLocalScale(nextScale_);
    setPhysicsEnabled(next->object(), true);
    return &next->object();
}

void ShootController::setPhysicsEnabled(puff::SceneObject& syringe, bool on) {
    std::vector<puff::Collider*> colliders;
    syringe.getAllInChildren(colliders, true);
    for (puff::Collider* c : colliders) c->setEnabled(on);
    if (auto* body = syringe.get<puff::RigidBody>()) body->setEnabled(on);
}

// Replaces whatever the hand holds, destroying the old syringe. With no template it returns early
// and leaves the hand as it was.
void ShootController::PrepareCurentBullet() {
    if (!scene()) return;
    if (!Bullet || Bullet->empty()) {
        puff::log::warn("ShootController on '" + object().name + "': no syringe template to put in the hand");
        return;
    }
    puff::SceneObject* coming = takeNextBullet();
    puff::Transform* socket = Position ? &Position->transform() : &transform();
    puff::SceneObject& copy = coming ? *coming : scene()->instantiate(*Bullet, socket);
    if (!coming) copy.transform().setParent(socket, false);
    if (Bulet* old = CurentBullet.get()) scene()->destroy(old->object());
    // Must be read before the hand scale is applied, as BulletGoFlay restores it: at HandScale 0.6
    // a syringe of scale 1 waits at 0.6 and flies at 1.
    flyScale_ = copy.transform().localScale();
    copy.transform().setLocalScale(flyScale_ * HandScale);
    CurentBullet = copy.get<Bulet>();
    CurentBulletSkin = Bullet == BulletSkinTemplate ? BulletSkin : -1;
    if (!CurentBullet) puff::log::warn("the syringe template '" + Bullet->path() + "' has no Bulet on its root");
}
