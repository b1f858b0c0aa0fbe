/*
 * Converts between pixels, viewport units and world points using a camera's pose, field of view
 * and viewport. pixelRect() combines the viewport with the shared screen size and feeds the
 * aspect, the projection and the point conversions, so they all agree. Enabling and disabling
 * maintain a list of cameras that main() searches. Shake is a separate, time-based rotation that
 * none of the conversions include.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(Camera, Component)

namespace {
Vec2 g_screen{720, 1280};

std::vector<Ref<Camera>>& enabledCameras() {
    static std::vector<Ref<Camera>> list;
    return list;
}

// Also sweeps out references whose camera is gone. onEnable() calls it first, so a camera is
// listed once and goes to the back when enabled again, which can change which one main() finds
// first.
void forget(Camera& c) {
    auto& list = enabledCameras();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Camera>& r) { return !r || r.get() == &c; }),
               list.end());
}
}  // namespace

void Camera::describe(Schema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("viewport", &Camera::viewport)
        .field("isMain", &Camera::isMain);
}

void Camera::onEnable() {
    forget(*this);
    enabledCameras().emplace_back(this);
}
void Camera::onDisable() { forget(*this); }
void Camera::onDestroy() { forget(*this); }

void Camera::setScreenSize(const Vec2& pixels) {
    // An empty size is ignored and the last good one kept.
    if (pixels.x > 0 && pixels.y > 0) g_screen = pixels;
}
Vec2 Camera::screenSize() { return g_screen; }

Camera* Camera::main() {
    for (auto& r : enabledCameras())
        if (Camera* c = r.get(); c && c->isMain && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Vec4 Camera::pixelRect() const {
    // A right-half viewport (0.5, 0, 0.5, 1) on 720 x 1280 gives (360, 0, 360, 1280).
    return {viewport.x * g_screen.x, viewport.y * g_screen.y, viewport.z * g_screen.x, viewport.w * g_screen.y};
}

float Camera::aspect() const {
    Vec4 r = pixelRect();
    return r.z > 0 && r.w > 0 ? r.z / r.w : 1.0f;
}

namespace {
// What is left of a shake started at `start`: 1 at first, falling to 0 at its end.
float shakeLeft(double start, float seconds) {
    if (!(seconds > 0)) return 0;
    const double t = Time::realtime() - start;
    if (t < 0 || t >= seconds) return 0;
    const float k = 1.0f - static_cast<float>(t) / seconds;
    // Squared so the shake dies away quickly at first and gently at the end: halfway through, a
    // quarter is left.
    return k * k;
}
}  // namespace

void Camera::shake(float degrees, float seconds) {
    if (!(degrees > 0) || !(seconds > 0) || !std::isfinite(degrees) || !std::isfinite(seconds)) return;
    // Compares what is left now, not the initial strength: a shake of 4 degrees at half time has 1
    // left, so a new one of 2 replaces it. Shakes never add up.
    if (shakeDegrees_ * shakeLeft(shakeStart_, shakeSeconds_) >= degrees) return;
    shakeStart_ = Time::realtime();
    shakeSeconds_ = std::min(seconds, 3.0f);
    shakeDegrees_ = std::min(degrees, 10.0f);
}

Quat Camera::shakeRotation() const {
    const float left = shakeLeft(shakeStart_, shakeSeconds_);
    if (left <= 0) return Quat(1, 0, 0, 0);
    // Three sines of unrelated rates: a jitter without the game's random stream.
    const float t = static_cast<float>(Time::realtime() - shakeStart_);
    const float a = glm::radians(shakeDegrees_) * left;
    const float yaw = a * std::sin(t * 97.0f);
    const float pitch = a * std::sin(t * 131.0f + 1.3f);
    const float roll = 0.5f * a * std::sin(t * 71.0f + 0.4f);
    return glm::normalize(Quat(Vec3(pitch, yaw, roll)));
}

// The clamp must match the one in projectionMatrix(), or rays would miss what is drawn at their
// pixel.
float Camera::tanHalfFov() const { return std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f); }

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of the pose: move the camera to the origin, then undo its rotation. The object's
    // scale plays no part.
    return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::projectionMatrix() const {
    const float n = std::max(nearPlane, 1e-4f);
    // Keeps far beyond near, since the projection divides by their difference.
    const float f = std::max(farPlane, n * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n, f);
}

ViewRay Camera::screenPointToRay(const Vec3& pixel) const {
    const Vec4 r = pixelRect();
    Vec2 ndc(0);
    // Maps the viewport to -1..1: on a full 720 x 1280 screen, pixel (360, 640) becomes (0, 0),
    // the view's centre.
    if (r.z > 0 && r.w > 0) ndc = Vec2((pixel.x - r.x) / r.z, (pixel.y - r.y) / r.w) * 2.0f - 1.0f;
    const float th = tanHalfFov();
    const Vec3 local(ndc.x * th * aspect(), ndc.y * th, 1.0f);  // at one metre in front
    const float n = std::max(nearPlane, 1e-4f);
    const Transform& t = transform();
    const Quat q = t.rotation();
    // local has depth 1, so multiplying by n puts the origin on the near plane; only the direction
    // is normalised.
    return {t.position() + q * (local * n), glm::normalize(q * local)};
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec3 local = Vec3(viewMatrix() * Vec4(world, 1));
    const float th = tanHalfFov();
    // A point level with the camera has no projection, so the division is avoided and the centre
    // returned with depth 0.
    if (std::fabs(local.z) < 1e-12f) return {0.5f, 0.5f, 0.0f};
    const Vec2 ndc(local.x / (local.z * th * aspect()), local.y / (local.z * th));
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    const Vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& pixel) const {
    const Vec4 r = pixelRect();
    Vec2 ndc(0);
    if (r.z > 0 && r.w > 0) ndc = Vec2((pixel.x - r.x) / r.z, (pixel.y - r.y) / r.w) * 2.0f - 1.0f;
    const float th = tanHalfFov();
    // Scaling by pixel.z makes it a depth along the view, not a length along the ray: at 60
    // degrees and depth 10, the top edge lies about 5.77 up.
    const Vec3 local(ndc.x * th * aspect() * pixel.z, ndc.y * th * pixel.z, pixel.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

}  // namespace puff
