// The forward renderer of the 3D scene: sky backdrop, opaque pieces, blended pieces sorted
// far to near, then particle billboards. Draws into the window's default framebuffer.
#pragma once
#include "platform/render/render_frame.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace puff {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int billboards = 0;
};

class SceneRenderer {
public:
    // Needs the window's GL context current; null with the reason if a shader will not build.
    [[nodiscard]] static std::unique_ptr<SceneRenderer> create(std::string& error);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws the whole frame over a viewport of `viewportSize` pixels.
    void render(const RenderFrame& frame, glm::ivec2 viewportSize);
    const RenderStats& lastStats() const;

private:
    SceneRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puff
