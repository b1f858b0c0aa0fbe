/*
 * Derives the view and projection matrices from the camera's fields; worldToScreen() uses both,
 * while screenRay() works from rotation and lens alone, so the two must share the same aspect rule
 * and field of view clamp.
 */
#include "platform/render/render_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace puff {

glm::mat4 RenderCamera::view() const {
    const glm::mat4 toLocal = glm::mat4_cast(glm::inverse(rotation)) * glm::translate(glm::mat4(1.0f), -position);
    // glm::perspective looks down -Z by default, so local +Z is flipped last, after the move into
    // camera space.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * toLocal;
}

glm::mat4 RenderCamera::projection(float aspect) const {
    const float n = std::max(nearPlane, 1e-4f);
    // Keeps far beyond near, or the depth range would divide by zero.
    const float f = std::max(farPlane, n * 1.001f);
    const float fov = glm::radians(std::clamp(fovYDegrees, 1.0f, 179.0f));
    return glm::perspective(fov, aspect > 0.0f ? aspect : 1.0f, n, f);
}

glm::vec3 RenderCamera::worldToScreen(glm::vec3 world, glm::vec2 viewportSize) const {
    const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
    const glm::vec4 clip = viewProjection(aspect) * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - position, forward());
    // A point in the camera's own plane has no finite pixel.
    if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc * 0.5f + 0.5f) * viewportSize, depth};
}

CameraRay RenderCamera::screenRay(glm::vec2 pixel, glm::vec2 viewportSize) const {
    const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
    const glm::vec2 ndc =
        viewportSize.x > 0.0f && viewportSize.y > 0.0f ? pixel / viewportSize * 2.0f - 1.0f : glm::vec2(0.0f);
    const float t = std::tan(glm::radians(std::clamp(fovYDegrees, 1.0f, 179.0f)) * 0.5f);
    // A point one unit ahead: at 60 degrees, the top edge is y = 0.577.
    const glm::vec3 local(ndc.x * t * aspect, ndc.y * t, 1.0f);
    return {position, glm::normalize(rotation * local)};
}

}  // namespace puff
