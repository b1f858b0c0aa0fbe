// Aiming and firing with the player's throwing hand: what a press arms, what cancels it, and
// where the syringe goes. The hand is the authored one (assets/templates/player/Hand), so
// its throw clip's release event is what launches the syringe.
#include <gtest/gtest.h>

#include <cmath>

#include "game/run/GameManager.h"
#include "game/run/RunHooks.h"
#include "game/shooting/ShootController.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/assets.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"
#include "tests/game_shooting/shooting_fixture.h"

using namespace puff;
using namespace shooting_test;

namespace {

// Both ways of aiming at hit boxes look on this layer alone, so a box the tests leave on the
// default layer is passed over.
constexpr int kHitBoxLayer = 9;  // "NoCollision"
const Vec2 kCentre{360, 640};
// The centre at {360, 640} means a screen of 720 by 1280, so uiPanel's lower quarter reaches up to
// 320: a press at 100 lands on it, and one at the centre does not.
const Vec2 kOnTheButton{360, 100};  // the bottom band is covered by a UI panel

// Sets the authored hand before a camera in a physics world, plays scripted presses and steps time
// in ticks. An accepted press stores an aim point in LastDirectio and puts the hand's animator
// into "Throw"; the clip's release event then launches the held syringe, and WasShoted counts it.
// A reload follows, during which presses are lost, so a test that wants another throw has to wait
// for CurentBullet to be filled again.
class Aiming : public ShootingWorld {
protected:
    Aiming() {
        // Made before the hand, because the shooter is not given a camera here and is expected to
        // have found this one.
        SceneObject& cam = scene().createObject("Main Camera");
        cam.transform().setPosition({0, 1.5f, 0});
        camera = &cam.add<Camera>();

        std::string error;
        hand = data::loadTemplate("templates/player/Hand", error);
        EXPECT_TRUE(hand) << error;
        SceneObject& h = scene().instantiate(*hand);
        h.transform().setPosition({0.35f, 1.0f, 0.8f});
        shooter = h.get<ShootController>();
        shooter->WasShoted.add([this] { ++thrown; });
        ticks(1);  // start: the first syringe goes into the hand
    }

    void uiPanel() {
        SceneObject& canvas = scene().createObject("Canvas");
        canvas.layer = kUiLayer;
        canvas.add<RectTransform>();
        canvas.add<Canvas>();
        SceneObject& panel = scene().createObject("Panel", &canvas.transform());
        panel.layer = kUiLayer;
        auto& rt = panel.add<RectTransform>();
        // Anchors from the corner to a quarter of the height, with no extra size, make the panel
        // fill exactly that band.
        rt.setAnchors({0, 0}, {1, 0.25f});
        rt.setSizeDelta({0, 0});
        panel.add<Image>();
        ticks(1);
    }

    // The finger is lifted one tick after it lands, because a touch that ends cancels any aim made
    // in the same tick. Two ticks pass in all, and the throw itself comes later.
    void tap(Vec2 at, int finger = 0) {
        input.scriptTouch(finger, TouchPhase::Began, at);
        ticks(1);
        input.scriptTouch(finger, TouchPhase::Ended, at);
        ticks(1);
    }
    // Rounds to the nearest tick. Plain truncation would lose a tick whenever the division came
    // out just under a whole number, such as 19.9999.
    void seconds(float s) { ticks(static_cast<int>(s / Time::kFixedDelta + 0.5f)); }
    // The animator's state is the sign of an accepted press: it shows before the syringe leaves
    // and says nothing about how many were thrown.
    bool armed() const { return shooter->HandAnim->isInState("Throw"); }
    // The point six units along the view ray, where the shooter aims when it does not look for hit
    // boxes.
    Vec3 aimAt(Vec2 screen) const { return camera->screenPointToRay(Vec3(screen, 0)).pointAt(6); }

    TemplateRef hand;
    Camera* camera = nullptr;
    ShootController* shooter = nullptr;
    int thrown = 0;
};

TEST_F(Aiming, TheHandHoldsASyringeAndATapThrowsItAtTheReleaseMoment) {
    ASSERT_TRUE(shooter->CurentBullet);
    EXPECT_EQ(shooter->CurentBullet->transform().parent(), &shooter->Position->transform());
    EXPECT_EQ(shooter->mainCamera.get(), camera);

    tap(kCentre);
    EXPECT_TRUE(armed());
    EXPECT_EQ(thrown, 0) << "nothing leaves before the clip's release";
    // Long enough for the clip's release but too short for the reload, so the hand is seen empty
    // before DelayToNext has passed.
    seconds(0.4f);
    EXPECT_EQ(thrown, 1);
    EXPECT_FALSE(shooter->CurentBullet) << "reloading";
    seconds(shooter->DelayToNext);
    EXPECT_TRUE(shooter->CurentBullet) << "the next syringe is ready";
}

TEST_F(Aiming, TheNextSyringeComesIntoTheHandWhileReloadingAndIsTheOneReadied) {
    // Counts the syringes really hanging in the hand, leaving out those being destroyed. The
    // shooter's two fields alone would not reveal an extra one left behind.
    const auto inSocket = [&] {
        int n = 0;
        for (Transform* c : shooter->Position->transform().children())
            if (!c->object().destroying() && c->object().get<Bulet>()) ++n;
        return n;
    };
    tap(kCentre);
    // Stops at the very tick of the throw, or after 60 at most, because the empty hand can be seen
    // only until ShowNextAfter has passed.
    for (int i = 0; i < 60 && thrown == 0; ++i) ticks(1);
    ASSERT_EQ(thrown, 1);
    EXPECT_EQ(inSocket(), 0) << "the hand is empty right after the throw";
    // The small extra time lets the next syringe appear but not finish growing, so its scale is
    // still below 0.95.
    seconds(shooter->ShowNextAfter + 0.06f);
    ASSERT_TRUE(shooter->NextBullet) << "the next one is on its way in";
    EXPECT_FALSE(shooter->CurentBullet) << "but not ready to throw";
    EXPECT_EQ(inSocket(), 1);
    // Kept so that the syringe readied later can be shown to be this same object, not a
    // replacement.
    Ref<Bulet> coming = shooter->NextBullet;
    EXPECT_LT(coming->transform().localScale().x, 0.95f) << "it grows into the hand";
    ASSERT_TRUE(coming->rig);
    EXPECT_FALSE(coming->rig->enabled()) << "only a picture: nothing of it is in the physics world yet";
    tap(kCentre);
    EXPECT_FALSE(armed()) << "a tap while it comes is lost as before";
    seconds(shooter->DelayToNext);
    ASSERT_TRUE(shooter->CurentBullet);
    EXPECT_EQ(shooter->CurentBullet.get(), coming.get()) << "the syringe that came in is the one readied";
    // Makes sure the scale checks mean something: with a HandScale of 1, a held syringe and a
    // flying one would look alike.
    ASSERT_LT(shooter->HandScale, 1.0f) << "the hand holds its syringe smaller than it flies";
    EXPECT_FLOAT_EQ(coming->transform().localScale().x, shooter->HandScale);
    EXPECT_TRUE(coming->rig->enabled());
    EXPECT_EQ(inSocket(), 1);

    // A template change while one comes in (another skin chosen) readies the new one alone.
    std::string error;
    TemplateRef golden = data::loadTemplate("templates/syringes/Golden", error);
    ASSERT_TRUE(golden) << error;
    tap(kCentre);
    for (int i = 0; i < 60 && thrown == 1; ++i) ticks(1);
    ASSERT_TRUE(coming);
    EXPECT_EQ(coming->transform().parent(), nullptr) << "thrown";
    EXPECT_FLOAT_EQ(coming->transform().localScale().x, 1.0f) << "it flies at its full size";
    seconds(shooter->ShowNextAfter + 0.06f);
    ASSERT_TRUE(shooter->NextBullet);
    // Changing the template does not touch the syringe already on its way. Preparing again has to
    // drop that one, clear NextBullet and put a Golden one in the hand, which leaves one syringe
    // in the socket and not two.
    shooter->Bullet = golden;
    shooter->PrepareCurentBullet();
    ticks(1);
    ASSERT_TRUE(shooter->CurentBullet);
    EXPECT_EQ(shooter->CurentBullet->object().name, "Golden");
    EXPECT_FALSE(shooter->NextBullet);
    EXPECT_EQ(inSocket(), 1);
}

TEST_F(Aiming, HoldingTheButtonThrowsOncePerPress) {
    // Three seconds outlast a reload, so if a held button counted as a new press, a second syringe
    // would fly.
    input.scriptMouse(0, true, kCentre);
    seconds(3);
    EXPECT_EQ(thrown, 1);
    input.scriptMouse(0, false, kCentre);
    // The button has to be seen up before it goes down again; otherwise the second press would
    // look like the same hold.
    ticks(2);
    input.scriptMouse(0, true, kCentre);
    seconds(1);
    EXPECT_EQ(thrown, 2);
}

TEST_F(Aiming, ATouchThatEndsCancelsEveryAimInItsTick) {
    uiPanel();
    input.scriptTouch(1, TouchPhase::Began, kOnTheButton);  // held on the UI: arms nothing
    ticks(3);
    ASSERT_FALSE(armed());
    // Finger 2 lands on free screen and would arm the throw by itself. Finger 1 is lifted in the
    // same tick, and that alone calls it off.
    input.scriptTouch(2, TouchPhase::Began, kCentre);
    input.scriptTouch(1, TouchPhase::Ended, kOnTheButton);
    ticks(1);
    EXPECT_FALSE(armed()) << "another finger began in the tick a finger was lifted";
    // Still at its starting value: the press was turned away before an aim point was stored, not
    // merely kept from throwing.
    EXPECT_EQ(shooter->LastDirectio, Vec3(0));
}

TEST_F(Aiming, ATouchThatBeginsOnTheUiCancelsEveryAimInItsTick) {
    uiPanel();
    input.scriptTouch(0, TouchPhase::Began, kCentre);  // held: one throw, and it stays the mouse
    seconds(1.5f);
    ASSERT_EQ(thrown, 1);
    ASSERT_TRUE(shooter->CurentBullet);
    // Remembered to show that the cancelled press leaves the earlier aim point alone.
    const Vec3 aimed = shooter->LastDirectio;

    input.scriptTouch(1, TouchPhase::Began, kOnTheButton);
    // This point is clear of the panel, so only finger 1, landing on the panel in the same tick,
    // can be what stops it.
    input.scriptTouch(2, TouchPhase::Began, {500, 900});
    ticks(1);
    EXPECT_FALSE(armed()) << "a finger began on the UI in this tick";
    EXPECT_EQ(shooter->LastDirectio, aimed);
    seconds(1);
    EXPECT_EQ(thrown, 1);

    // For the mouse, the tutorial's UI-layer test counts as being over the UI too.
    RunHooks::PointerOverUIObject = [] { return true; };
    // All the fingers go up first, so that the mouse button pressed next is the only pointer left.
    for (int f : {0, 1, 2}) input.scriptTouch(f, TouchPhase::Ended, kCentre);
    ticks(2);
    input.scriptMouse(0, true, kCentre);
    seconds(1);
    EXPECT_EQ(thrown, 1);
    // The hook is static, so it has to be cleared for the tests that follow as well. The button
    // has been down all along: a press blocked by the UI is not used up and aims as soon as the
    // block ends.
    RunHooks::PointerOverUIObject = nullptr;
    ticks(1);
    EXPECT_TRUE(armed()) << "the held button aims once nothing says it is over the UI";
}

TEST_F(Aiming, NothingIsArmedWhileTheRunIsNotPlaying) {
    // The other tests throw without any GameManager, so a missing run does not block aiming; only
    // a run that exists and is not playing does.
    GameManager& run = scene().createObject("GameManager").add<GameManager>();
    ticks(1);
    run.IsPlaying = false;
    tap(kCentre);
    seconds(1);
    EXPECT_EQ(thrown, 0);
    EXPECT_EQ(shooter->LastDirectio, Vec3(0));
    run.IsPlaying = true;
    tap(kCentre);
    seconds(1);
    EXPECT_EQ(thrown, 1);
}

TEST_F(Aiming, ATapWhileReloadingIsLost) {
    tap(kCentre);
    seconds(0.4f);
    ASSERT_EQ(thrown, 1);
    tap({200, 900});
    // Far longer than the rest of the reload, so a remembered tap would have had time to throw.
    seconds(2);
    EXPECT_EQ(thrown, 1) << "the tap was not queued for the next syringe";
    EXPECT_FALSE(armed());
    tap(kCentre);
    seconds(1);
    EXPECT_EQ(thrown, 2);
}

TEST_F(Aiming, TwoTapsBeforeTheReleaseLaunchOneSyringeTowardTheSecondPointFromTheHand) {
    Bulet* syringe = shooter->CurentBullet.get();
    ASSERT_TRUE(syringe);
    Vec3 releasedAt{0}, direction{0}, socketAt{0};
    // Position and direction are taken at the moment of release, since the syringe moves away from
    // the hand on later ticks.
    syringe->OnFlay.add([&] {
        releasedAt = syringe->transform().position();
        direction = syringe->FlayDirection;
        socketAt = shooter->Position->transform().position();
    });
    const Vec2 first{150, 700}, second{560, 900};
    // Both taps fit in before the clip's release. The second does not start another throw; it only
    // replaces the aim point that the release will use.
    tap(first, 0);
    tap(second, 1);
    seconds(1.5f);
    EXPECT_EQ(thrown, 1);
    EXPECT_LT(glm::distance(shooter->LastDirectio, aimAt(second)), 1e-4f);
    // The flight runs from the syringe's own position to the aim point, not along the camera's
    // ray, so the hand's offset from the camera does not make it miss that point.
    EXPECT_LT(glm::distance(direction, glm::normalize(aimAt(second) - releasedAt)), 1e-4f);
    EXPECT_LT(glm::distance(releasedAt, socketAt), 1e-4f) << "it leaves from the hand";
    EXPECT_GT(glm::distance(releasedAt, camera->transform().position()), 0.3f) << "not from the camera";
    // The syringe's needle lies along its negative forward axis, hence the minus sign.
    EXPECT_LT(glm::distance(syringe->transform().forward(), -direction), 1e-4f) << "needle first";
}

TEST_F(Aiming, AnAimPointAtTheSyringeItselfKeepsItsRotation) {
    Bulet* syringe = shooter->CurentBullet.get();
    ASSERT_TRUE(syringe);
    const Quat held = syringe->transform().rotation();
    // The aim point equals the syringe's position, so the difference between them is zero and has
    // no direction; normalizing it would give NaN. Release is called directly, because a press
    // would store an aim point of its own.
    shooter->LastDirectio = syringe->transform().position();
    shooter->BulletGoFlay();
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(syringe->FlayDirection, Vec3(0));
    EXPECT_LT(angleDeg(syringe->transform().rotation(), held), 1e-3f);
    ticks(3);
    // A NaN direction would show up here, once a few ticks have moved the syringe.
    EXPECT_TRUE(std::isfinite(syringe->transform().position().x));
}

TEST_F(Aiming, AimPointLiesSixUnitsAlongTheRayUnlessTheHybridRayFindsAHitBox) {
    box("Wall", {0, 1.5f, 3}, {20, 20, 0.2f});                  // a physical wall in front
    // The box is 1 deep and centred at 20, so its near face is at 19.5. The wall's near face is at
    // 2.9, which is the depth the aim would get if the ray did not filter by layer.
    box("HitBoxes", {0, 1.5f, 20}, {20, 20, 1}, kHitBoxLayer);  // hit boxes far behind it
    for (Vec2 screen : {kCentre, Vec2(100, 1100)}) {
        shooter->UseHybrideDistance = false;
        shooter->TrayToShootRays(Vec3(screen, 0));
        const ViewRay ray = camera->screenPointToRay(Vec3(screen, 0));
        EXPECT_LT(glm::distance(shooter->LastDirectio, ray.origin + ray.direction * 6.0f), 1e-4f);

        shooter->UseHybrideDistance = true;
        shooter->TrayToShootRays(Vec3(screen, 0));
        EXPECT_NEAR(shooter->LastDirectio.z, 19.5f, 1e-3f) << "only the NoCollision layer is looked at";
        // With a unit direction, the length of this cross product is the distance from the aim
        // point to the ray's line, so zero means the point lies on the ray.
        EXPECT_LT(glm::length(glm::cross(shooter->LastDirectio - ray.origin, ray.direction)), 1e-3f) << "on the ray";
    }
}

TEST_F(Aiming, TheOtherModeAimsAtTheHitBoxUnderThePointer) {
    box("HitBoxes", {0, 1.5f, 20}, {20, 20, 1}, kHitBoxLayer);
    shooter->UseRayShooting = false;
    // This mode takes the pointer's place from the input, so the mouse has to be moved there and a
    // tick run before the shot.
    input.scriptMouseMove(kCentre);
    ticks(1);
    log::Capture logged;
    shooter->TrayShoot(Vec3(0));  // the position given is not used in this mode
    // Finding a hit box is reported at error level even though the aim succeeds, so the capture
    // looks for it there.
    EXPECT_TRUE(logged.contains("HitFinded", log::Level::Error));
    EXPECT_NEAR(shooter->LastDirectio.z, 19.5f, 1e-3f);
}

}  // namespace
