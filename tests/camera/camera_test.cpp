/*
 * Pins down how a camera turns pixels into rays and world points and back, and checks that its
 * matrices agree with that arithmetic. The tests build a fresh CameraScene, whose tilted and
 * offset pose lets sign or axis mistakes show, and compare results within small tolerances. Later
 * tests cover a partial viewport, the choice of main camera and a shake that must leave aiming
 * alone. Screen size is set through a static call, so the scene sets it before pixels are used.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"

using namespace puff;

namespace {

struct CameraScene {
    Engine engine;
    // Declared after the engine because both references are made from its scene, and members are
    // initialised in declaration order.
    SceneObject& obj = engine.scene().createObject("Main Camera");
    Camera& cam = obj.add<Camera>();
    CameraScene() {
        Camera::setScreenSize({720, 1280});
        obj.transform().setPosition({2, 5, -8});
        obj.transform().setRotation(fromEulerDeg({20, 35, 5}));
        cam.fieldOfView = 50;
        cam.nearPlane = 0.3f;
    }
};

}  // namespace

TEST(Camera, ScreenPointToRayAndBackRoundTrip) {
    CameraScene s;
    const Vec3 fwd = s.obj.transform().forward();
    // The centre, two opposite corners and two uneven points; the 17 in the last one must not move
    // the ray's origin off the near plane.
    const Vec3 pixels[] = {{360, 640, 0}, {0, 0, 0}, {720, 1280, 0}, {100, 1200, 0}, {700, 30, 17}};
    for (const Vec3& px : pixels) {
        ViewRay ray = s.cam.screenPointToRay(px);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        EXPECT_NEAR(glm::dot(ray.origin - s.obj.transform().position(), fwd), 0.3f, 1e-4f);  // on the near plane
        for (float d : {0.0f, 6.0f, 40.0f}) {
            Vec3 world = ray.pointAt(d);
            Vec3 back = s.cam.worldToScreenPoint(world);
            EXPECT_NEAR(back.x, px.x, 2e-3f) << px.x << "," << px.y << " at " << d;
            EXPECT_NEAR(back.y, px.y, 2e-3f) << px.x << "," << px.y << " at " << d;
            // Screen z is depth along the view axis, not distance along the ray: at the centre
            // pixel 6 units give 6.3, while a slanted ray gains less.
            EXPECT_NEAR(back.z, 0.3f + d * glm::dot(ray.direction, fwd), 1e-3f);
            Vec3 again = s.cam.screenToWorldPoint(back);
            EXPECT_NEAR(glm::length(again - world), 0, 2e-3f);
        }
    }
}

TEST(Camera, YIsMeasuredUpFromTheBottomAndTheTopEdgeIsHalfTheFieldOfViewUp) {
    CameraScene s;
    s.obj.transform().setRotation(Quat(1, 0, 0, 0));
    ViewRay centre = s.cam.screenPointToRay({360, 640, 0});
    EXPECT_NEAR(glm::length(centre.direction - kForward), 0, 1e-6f);
    ViewRay top = s.cam.screenPointToRay({360, 1280, 0});
    EXPECT_GT(top.direction.y, 0);
    // Half of the 50 degree vertical field of view; with no rotation, y over z is the tangent of
    // that angle.
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 25, 1e-3f);
    ViewRay right = s.cam.screenPointToRay({720, 640, 0});
    EXPECT_GT(right.direction.x, 0);                        // +X is right
    EXPECT_LT(s.cam.worldToScreenPoint({2, 5, -20}).z, 0);  // behind the camera
}

TEST(Camera, MatricesMatchThePixelMathsAndTheRenderersConvention) {
    CameraScene s;
    const Vec3 world{4, 3, 10};
    Vec4 clip = s.cam.viewProjectionMatrix() * Vec4(world, 1);
    Vec2 ndc = Vec2(clip) / clip.w;
    Vec3 px = s.cam.worldToScreenPoint(world);
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 720, px.x, 1e-2f);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 1280, px.y, 1e-2f);
    // Clip w equals the view depth, which is why dividing by it gives the perspective.
    EXPECT_NEAR(clip.w, px.z, 1e-4f);
    // Near plane at depth -1, far plane at +1.
    ViewRay ray = s.cam.screenPointToRay({200, 300, 0});
    Vec4 n = s.cam.viewProjectionMatrix() * Vec4(ray.origin, 1);
    EXPECT_NEAR(n.z / n.w, -1, 1e-4f);

    // The renderer mirrors Z into OpenGL's right-handed eye space and uses a right-handed
    // perspective; the product must be the same matrix.
    const Transform& t = s.obj.transform();
    Mat4 toLocal = glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1), -t.position());
    Mat4 glView = glm::scale(Mat4(1), Vec3(1, 1, -1)) * toLocal;
    // The fixture leaves the far plane alone, so 500 has to match the camera's default.
    Mat4 glProj = glm::perspectiveRH_NO(glm::radians(50.0f), 720.0f / 1280.0f, 0.3f, 500.0f);
    Mat4 ours = s.cam.viewProjectionMatrix(), theirs = glProj * glView;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(ours[c][r], theirs[c][r], 1e-4f);
}

TEST(Camera, ViewportRectangleAndMainCamera) {
    CameraScene s;
    s.cam.viewport = {0.5f, 0, 0.5f, 0.5f};  // the bottom right quarter
    EXPECT_EQ(s.cam.pixelRect(), Vec4(360, 0, 360, 640));
    EXPECT_NEAR(s.cam.aspect(), 360.0f / 640.0f, 1e-6f);
    // Pixels stay relative to the whole screen: the rectangle's middle is 360 + 180 = 540 across
    // and 320 up.
    ViewRay centre = s.cam.screenPointToRay({540, 320, 0});
    EXPECT_NEAR(glm::length(centre.direction - s.obj.transform().forward()), 0, 1e-5f);
    EXPECT_EQ(Camera::main(), &s.cam);
    s.cam.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, AShakeTurnsOnlyThePictureAndDiesAwayOnRealTime) {
    CameraScene s;
    const ViewRay before = s.cam.screenPointToRay({200, 900, 0});
    const auto turned = [&] { return glm::degrees(glm::angle(s.cam.shakeRotation())); };
    EXPECT_FLOAT_EQ(turned(), 0) << "still until shaken";
    s.cam.shake(1.5f, 0.3f);
    s.engine.runFrames(2);
    EXPECT_GT(turned(), 0.05f);
    EXPECT_LE(turned(), 1.5f * 1.2f);
    const ViewRay during = s.cam.screenPointToRay({200, 900, 0});
    EXPECT_EQ(during.origin, before.origin) << "aim goes through the camera's own pose";
    EXPECT_EQ(during.direction, before.direction);
    // Its five seconds must not prolong the first shake either, or the picture would still be
    // turned at the last check.
    s.cam.shake(0.2f, 5.0f);  // weaker: adds nothing to the running one
    s.engine.runFrames(20);   // 0.33 s of real time
    EXPECT_FLOAT_EQ(turned(), 0) << "gone after its time";
}
