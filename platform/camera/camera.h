// A camera: a perspective view from its object's position and rotation, looking along +Z
// with +Y up (left-handed). Screen points are pixels with y measured up from the bottom
// edge, over the screen size the app reports. Only maths lives here; the renderer reads the
// camera's placement and lens to draw.
#pragma once
#include "platform/core/object.h"

namespace puff {

struct ViewRay {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    PUFF_TYPE(Camera)
public:
    static void describe(Schema<Camera>& s);

    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500;
    // The part of the screen drawn into: normalised x, y (from the bottom left), width, height.
    Vec4 viewport{0, 0, 1, 1};
    // The camera the scene is drawn through (the first enabled one that says so).
    bool isMain = true;

    // The window's size in pixels, set by the app (720 x 1280 until it does).
    static void setScreenSize(const Vec2& pixels);
    static Vec2 screenSize();
    static Camera* main();

    // The viewport in pixels: x, y, width, height.
    Vec4 pixelRect() const;
    float aspect() const;

    // World to camera space (+Z forward, +Y up, +X right).
    Mat4 viewMatrix() const;
    // Camera space to clip space, depth -1 at the near plane and 1 at the far one. The
    // product with viewMatrix() equals the renderer's projection × view for the same pose.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // The ray through a screen point (z ignored), starting on the near plane.
    ViewRay screenPointToRay(const Vec3& pixel) const;
    // Pixel position of a world point; z is its distance in front of the camera along the
    // view direction (negative behind it, where x and y mirror).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The world point at a pixel, z metres in front of the camera along the view direction.
    Vec3 screenToWorldPoint(const Vec3& pixel) const;
    // Like worldToScreenPoint in viewport units: 0..1 across the viewport.
    Vec3 worldToViewportPoint(const Vec3& world) const;

    // Shakes the picture for `seconds` of real time, `degrees` at first and dying away. Only
    // the drawn view shakes: rays, screen points and aim keep the camera's own pose, so a
    // shake never changes play. A weaker shake during a stronger one adds nothing.
    void shake(float degrees, float seconds);
    // The turn the renderer adds to the camera's rotation now (identity when still).
    Quat shakeRotation() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    float tanHalfFov() const;
    double shakeStart_ = 0;
    float shakeSeconds_ = 0;
    float shakeDegrees_ = 0;
};

}  // namespace puff
