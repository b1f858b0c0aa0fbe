// What one frame of the scene is: camera, light, sky, fog, the pieces to draw and the particle
// billboards. Built by the scene each frame; pointers only need to live through render().
#pragma once
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_camera.h"
#include "platform/render/sky_backdrop.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace puff {

struct RenderLight {
    glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));  // the way the light travels
    glm::vec3 color{1.0f, 0.98f, 0.94f};
    float intensity = 0.7f;
    glm::vec3 ambient{0.48f, 0.5f, 0.55f};  // light from everywhere, so shaded sides stay bright
};

// Far pieces fade towards the sky colour behind them, which softens the horizon.
struct RenderFog {
    bool enabled = true;
    float start = 35.0f;     // metres from the camera where fading begins
    float end = 140.0f;      // where it reaches maxAmount
    float maxAmount = 0.6f;  // 0..1
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = -1;  // -1: every piece with this material; else that piece only
    glm::mat4 model{1.0f};
    const Material* material = nullptr;  // null: plain white
};

struct Billboard {
    glm::vec3 position{0.0f};
    float size = 1.0f;  // edge length in metres
    glm::vec4 color{1.0f};
};

struct ParticleDraw {
    std::span<const Billboard> billboards;
    const Texture* texture = nullptr;  // null: a soft round dot
    bool additive = false;             // glowing sparks instead of alpha-blended puffs
};

struct RenderFrame {
    RenderCamera camera;
    RenderLight light;
    SkyBackdrop sky;
    RenderFog fog;
    glm::vec4 clearColor{0.55f, 0.8f, 1.0f, 1.0f};  // behind everything when the sky has no keys
    std::vector<DrawItem> items;
    std::vector<ParticleDraw> particles;
};

}  // namespace puff
