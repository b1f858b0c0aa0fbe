// The camera the scene is drawn through, in the game's frame (Y up, +Z forward, +X right),
// and the conversions between world points and screen pixels (origin at the bottom left).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace puff {

struct CameraRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

struct RenderCamera {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity looks along +Z with +Y up
    float fovYDegrees = 60.0f;
    float nearPlane = 0.1f;
    float farPlane = 500.0f;

    glm::vec3 forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
    // World to OpenGL eye space: the game's left-handed frame is mirrored in Z here.
    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
    glm::mat4 viewProjection(float aspect) const { return projection(aspect) * view(); }

    // Pixel position of a world point; z is its distance in front of the camera (negative
    // behind it, where x and y mean nothing).
    glm::vec3 worldToScreen(glm::vec3 world, glm::vec2 viewportSize) const;
    // The ray from the camera through a pixel.
    CameraRay screenRay(glm::vec2 pixel, glm::vec2 viewportSize) const;
};

}  // namespace puff
