#include "platform/render/render_camera.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace puff {
namespace {

const glm::vec2 Screen(720, 1280);

TEST(RenderCamera, LeftHandedWorldMapsToScreenUpAndRight) {
    RenderCamera cam;
    cam.position = {0, 1, -10};
    const glm::vec3 ahead = cam.worldToScreen({0, 1, 0}, Screen);
    EXPECT_NEAR(ahead.x, 360.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 640.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // +X is to the right, +Y up (screen y counts up from the bottom edge).
    EXPECT_GT(cam.worldToScreen({1, 1, 0}, Screen).x, 360.0f);
    EXPECT_GT(cam.worldToScreen({0, 2, 0}, Screen).y, 640.0f);
    EXPECT_LT(cam.worldToScreen({0, 1, -20}, Screen).z, 0.0f);
    // In OpenGL eye space the point ahead lies down -Z.
    EXPECT_LT((cam.view() * glm::vec4(0, 1, 0, 1)).z, 0.0f);
}

TEST(RenderCamera, TurnedCameraAndRaysRoundTrip) {
    RenderCamera cam;
    cam.position = {3, 2, 1};
    cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                   glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    cam.fovYDegrees = 50.0f;
    const CameraRay centre = cam.screenRay(Screen * 0.5f, Screen);
    EXPECT_NEAR(glm::distance(centre.direction, cam.forward()), 0.0f, 1e-5f);
    EXPECT_GT(cam.forward().x, 0.9f);  // a quarter turn about Y looks along +X

    for (glm::vec2 px : {glm::vec2(10, 20), glm::vec2(700, 1200), glm::vec2(360, 100)}) {
        const CameraRay r = cam.screenRay(px, Screen);
        const glm::vec3 back = cam.worldToScreen(r.origin + r.direction * 7.0f, Screen);
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
    }
}

}  // namespace
}  // namespace puff
