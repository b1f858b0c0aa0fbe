/*
 * Draws a RenderFrame into the default framebuffer with three GL programs: sky, meshes and
 * particles. Each render() clears, paints the sky, draws opaque meshes, then transparent ones from
 * far to near, and last the particles, which are tested against the mesh depth without writing
 * their own. The GL objects belong to the context generation recorded by init(), and both drawing
 * and deletion are skipped once that generation is no longer current. Texture unit 0 holds the
 * material or particle texture, unit 1 the global fill texture and unit 2 the baked sky.
 */
#include "platform/render/scene_renderer.h"

#include "platform/render/detail/gl.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/detail/gpu_mesh.h"
#include "platform/render/detail/shaders.h"
#include "platform/render/global_shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace puff {

namespace {

constexpr int SkyTextureHeight = 256;

// init() fills this by position, so the order here must match the order of its uniform lookups.
struct MeshUniforms {
    int model, normalMat, viewProj, color, tex, fillTex, sky, fillColor, fillAmount, shading, toLight, lightColor,
        ambient, camPos, fog, viewport;
};

// A white disc fading out at the rim: the look of a particle without a texture.
TextureRef makeSoftDot() {
    constexpr int n = 64;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Measured at the pixel's centre and mapped to -1..1, which keeps the disc symmetric:
            // x = 0 gives -0.984 and x = 63 gives 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Fully opaque up to r = 0.65, then falling to 0 at r = 1, so the square's corners are
            // clear.
            const float a = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep eases both ends of the fade: r = 0.825 gives a = 0.5, which stays 0.5 and
            // is stored as 128.
            p[3] = static_cast<uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f + 0.5f);
        }
    }
    std::string unused;
    return Texture::fromPixels(n, n, std::move(px), unused,
                               TextureOptions{TextureFilter::Linear, TextureWrap::Clamp, true});
}

}  // namespace

struct SceneRenderer::Impl {
    detail::GlProgram meshProgram, skyProgram, particleProgram;
    MeshUniforms mu{};
    int skyTex = -1, skyViewport = -1;
    int pView = -1, pProj = -1, pTex = -1;

    uint32_t emptyVao = 0;
    uint32_t particleVao = 0, cornerVbo = 0, instanceVbo = 0;
    // Bytes allocated for instanceVbo, which can be more than the current batch fills.
    size_t instanceBytes = 0;
    // Stays 0 until the programs have built, so destroying a half-started renderer deletes nothing
    // here.
    uint64_t generation = 0;

    TextureRef skyTexture;
    SkyBackdrop bakedSky;
    bool skyBaked = false;
    TextureRef softDot;
    Material defaultMaterial;
    RenderStats stats;

    // Points into the items of the frame being drawn, so it is valid only during that render()
    // call. Kept as a member to reuse its memory.
    std::vector<const DrawItem*> blended;
    std::vector<float> instanceScratch;

    bool init(std::string& error);
    void bakeSky(const SkyBackdrop& sky, glm::vec4 clear);
    void drawItem(const DrawItem& item, const Material*& lastMaterial, bool& frontCw, glm::vec4 fill);
    void drawParticles(const RenderFrame& frame, const glm::mat4& view, const glm::mat4& proj);
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}

SceneRenderer::~SceneRenderer() {
    Impl& m = *impl_;
    // Object names mean something only in the context that made them; in a newer context the same
    // numbers could belong to other objects.
    if (m.generation != 0 && m.generation == gl::contextGeneration()) {
        if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
        if (m.particleVao) glDeleteVertexArrays(1, &m.particleVao);
        if (m.cornerVbo) glDeleteBuffers(1, &m.cornerVbo);
        if (m.instanceVbo) glDeleteBuffers(1, &m.instanceVbo);
    }
}

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
    if (gl::contextGeneration() == 0) {
        error = "the scene renderer needs an open window (no OpenGL context is current)";
        return nullptr;
    }
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    if (!r->impl_->init(error)) return nullptr;
    return r;
}

const RenderStats& SceneRenderer::lastStats() const { return impl_->stats; }

bool SceneRenderer::Impl::init(std::string& error) {
    namespace s = detail::shaders;
    if (!meshProgram.build("mesh", s::meshVertex, s::meshFragment, error)) return false;
    if (!skyProgram.build("sky", s::skyVertex, s::skyFragment, error)) return false;
    if (!particleProgram.build("particle", s::particleVertex, s::particleFragment, error)) return false;
    generation = gl::contextGeneration();

    auto& p = meshProgram;
    mu = {p.uniform("uModel"),      p.uniform("uNormalMat"), p.uniform("uViewProj"), p.uniform("uColor"),
          p.uniform("uTex"),        p.uniform("uFillTex"),   p.uniform("uSky"),      p.uniform("uFillColor"),
          p.uniform("uFillAmount"), p.uniform("uShading"),   p.uniform("uToLight"),  p.uniform("uLightColor"),
          p.uniform("uAmbient"),    p.uniform("uCamPos"),    p.uniform("uFog"),      p.uniform("uViewport")};
    // Sampler units are stored in the program, so setting them once here is enough. glUniform1i
    // acts on the program in use, hence each use() before its samplers.
    meshProgram.use();
    glUniform1i(mu.tex, 0);
    glUniform1i(mu.fillTex, 1);
    glUniform1i(mu.sky, 2);
    skyTex = skyProgram.uniform("uSky");
    skyViewport = skyProgram.uniform("uViewport");
    skyProgram.use();
    glUniform1i(skyTex, 2);
    pView = particleProgram.uniform("uView");
    pProj = particleProgram.uniform("uProj");
    pTex = particleProgram.uniform("uTex");
    particleProgram.use();
    glUniform1i(pTex, 0);
    glUseProgram(0);

    // A core profile needs some vertex array bound for any draw, even the sky's, which reads no
    // attributes.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &cornerVbo);
    glGenBuffers(1, &instanceVbo);
    glBindVertexArray(particleVao);
    // A unit square around the origin, in the order a triangle fan needs. Edge length 1 lets the
    // instance size act directly as the width.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer captures the buffer bound at that moment, so the instance buffer must
    // be bound before attributes 1 and 2 are described.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // One instance is 32 bytes: position and size in attribute 1, colour in attribute 2 from byte
    // 16. drawParticles() has to write the floats in this order.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 advances the attribute once per billboard instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    std::string unused;
    skyTexture = Texture::fromPixels(1, SkyTextureHeight, std::vector<uint8_t>(SkyTextureHeight * 4, 255), unused,
                                     TextureOptions{TextureFilter::Linear, TextureWrap::Clamp, false});
    softDot = makeSoftDot();
    return true;
}

void SceneRenderer::Impl::bakeSky(const SkyBackdrop& sky, glm::vec4 clear) {
    // A sky equal to the last baked one keeps its texture, which saves 256 evaluations and an
    // upload.
    if (skyBaked && sky == bakedSky) return;
    std::vector<uint8_t> px(SkyTextureHeight * 4);
    for (int i = 0; i < SkyTextureHeight; ++i) {
        // Row 0 of the texture is sampled at t = 0 (bottom of the screen).
        const float t = (static_cast<float>(i) + 0.5f) / SkyTextureHeight;
        // Without keys each row takes the clear colour, because the mesh program has this texture
        // bound even when no sky is drawn.
        const glm::vec3 c = sky.keys.empty() ? glm::vec3(clear) : sky.evaluate(t);
        // Clamping comes before the conversion, since a float outside the byte's range has no
        // defined result. Adding 0.5 rounds to nearest: 0.5 becomes 128.
        for (int k = 0; k < 3; ++k) px[i * 4 + k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        px[i * 4 + 3] = 255;
    }
    skyTexture->setPixels(1, SkyTextureHeight, std::move(px));
    bakedSky = sky;
    skyBaked = true;
}

// Expects the mesh program in use and its per-frame uniforms set. lastMaterial and frontCw mirror
// the GL state between calls, so the caller must pass the same variables through the opaque and
// the blended pass.
void SceneRenderer::Impl::drawItem(const DrawItem& item, const Material*& lastMaterial, bool& frontCw, glm::vec4 fill) {
    if (!item.mesh) return;
    detail::GpuMesh& gpu = item.mesh->gpu.ensure();
    if (!gpu.bind(*item.mesh)) return;

    uint32_t first = 0, count = gpu.indexCount;
    if (item.subMesh >= 0) {
        const SubMesh s = item.mesh->subMesh(static_cast<size_t>(item.subMesh));
        // Clamping the start first keeps the unsigned subtraction from wrapping. With 300 indices,
        // a piece starting at 290 with 30 indices is cut to 10, and the next step trims that to 9,
        // three whole triangles.
        first = std::min(s.firstIndex, gpu.indexCount);
        count = std::min(s.indexCount, gpu.indexCount - first);
    }
    count -= count % 3;
    if (count == 0) return;

    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a model
    // scaled by 2 along x scales the normal's x by 0.5. The shader receives it unnormalised.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    // A mirrored model matrix turns the winding over; keep culling the inside.
    const bool cw = glm::determinant(glm::mat3(item.model)) >= 0.0f;
    if (cw != frontCw) {
        glFrontFace(cw ? GL_CW : GL_CCW);
        frontCw = cw;
    }

    const Material* mat = item.material ? item.material : &defaultMaterial;
    // Uniforms and the texture binding persist between draws, so a run of items with the same
    // material uploads it once. The comparison is by address.
    if (mat != lastMaterial) {
        glUniform4fv(mu.color, 1, glm::value_ptr(mat->color));
        glUniform1i(mu.shading, static_cast<int>(mat->shading));
        const float change = std::clamp(mat->getFloat(Material::ChangeFloat, 1.0f), 0.0f, 1.0f);
        // The global colour's alpha is scaled by the material's own factor: 0.8 with 0.5 gives
        // 0.4. Materials that do not use the global colour get 0.
        glUniform1f(mu.fillAmount, mat->useGlobalColor ? std::clamp(fill.a, 0.0f, 1.0f) * change : 0.0f);
        const Texture* tex = mat->texture ? mat->texture.get() : Texture::white().get();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex->glName());
        lastMaterial = mat;
    }
    // With an index buffer bound, the last argument is a byte offset: first = 30 becomes 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count / 3);
}

// Batches are drawn in frame order and billboards in the order given, with no sorting. Depth
// testing is still on from render(), so nearer meshes hide particles.
void SceneRenderer::Impl::drawParticles(const RenderFrame& frame, const glm::mat4& view, const glm::mat4& proj) {
    bool any = false;
    for (const ParticleDraw& p : frame.particles) any = any || !p.billboards.empty();
    if (!any) return;
    particleProgram.use();
    glUniformMatrix4fv(pView, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(pProj, 1, GL_FALSE, glm::value_ptr(proj));
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Without this, a billboard's transparent corners would write depth and cut holes in the
    // particles drawn after it.
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (const ParticleDraw& p : frame.particles) {
        if (p.billboards.empty()) continue;
        instanceScratch.resize(p.billboards.size() * 8);
        float* out = instanceScratch.data();
        for (const Billboard& b : p.billboards) {
            *out++ = b.position.x;
            *out++ = b.position.y;
            *out++ = b.position.z;
            *out++ = b.size;
            *out++ = b.color.r;
            *out++ = b.color.g;
            *out++ = b.color.b;
            *out++ = b.color.a;
        }
        const size_t bytes = instanceScratch.size() * sizeof(float);
        if (bytes > instanceBytes) {
            // At least doubling limits how often the buffer grows: from 3200 bytes, a batch of 120
            // billboards needs 3840 and gets 6400.
            instanceBytes = std::max(bytes, instanceBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan last batch's storage so the driver need not wait for it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceScratch.data());
        if (p.additive) {
            // Adds light without dimming what is behind, so the order within an additive batch
            // does not matter until colours saturate.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        const Texture* tex = p.texture ? p.texture : softDot.get();
        glBindTexture(GL_TEXTURE_2D, tex->glName());
        // Four corners make a fan of two triangles, repeated once per billboard.
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(p.billboards.size()));
        ++stats.drawCalls;
        stats.billboards += static_cast<int>(p.billboards.size());
    }
    glBindVertexArray(0);
}

void SceneRenderer::render(const RenderFrame& frame, glm::ivec2 viewportSize) {
    Impl& m = *impl_;
    // Reset before the early return, so a skipped frame reports zero draws instead of the previous
    // frame's numbers.
    m.stats = {};
    if (viewportSize.x <= 0 || viewportSize.y <= 0 || m.generation != gl::contextGeneration()) return;
    const glm::vec2 vp(viewportSize);
    const float aspect = vp.x / vp.y;
    const glm::mat4 view = frame.camera.view();
    const glm::mat4 proj = frame.camera.projection(aspect);
    const glm::mat4 viewProj = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewportSize.x, viewportSize.y);
    // glClear obeys the scissor box and the colour and depth masks, so these are reset first;
    // otherwise part of the last frame could survive.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    m.bakeSky(frame.sky, frame.clearColor);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m.skyTexture->glName());
    if (!frame.sky.keys.empty()) {
        // Disabling the depth test also stops depth writes, so the buffer keeps its cleared value
        // and meshes cover the sky at any distance.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        m.skyProgram.use();
        glUniform2f(m.skyViewport, vp.x, vp.y);
        glBindVertexArray(m.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m.stats.drawCalls;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Must agree with frontCw below: drawItem() calls glFrontFace only on a difference, so a wrong
    // start would cull the wrong side of the first items.
    glFrontFace(GL_CW);
    bool frontCw = true;

    m.meshProgram.use();
    const MeshUniforms& u = m.mu;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const float lenDir = glm::length(frame.light.direction);
    // The frame stores the way the light travels, while shading gets the direction towards it. A
    // direction of almost zero length cannot be normalised, so the light then comes from straight
    // above.
    const glm::vec3 toLight = lenDir > 1e-6f ? -frame.light.direction / lenDir : glm::vec3(0, 1, 0);
    glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
    const glm::vec3 lightColor = frame.light.color * frame.light.intensity;
    glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(u.ambient, 1, glm::value_ptr(frame.light.ambient));
    glUniform3fv(u.camPos, 1, glm::value_ptr(frame.camera.position));
    // The shader receives the reciprocal of the fade distance: 35 to 140 metres gives 1/105. The
    // lower bound avoids dividing by zero when end is not beyond start.
    const float fogSpan = std::max(frame.fog.end - frame.fog.start, 1e-3f);
    glUniform4f(u.fog, frame.fog.start, 1.0f / fogSpan, std::clamp(frame.fog.maxAmount, 0.0f, 1.0f),
                frame.fog.enabled ? 1.0f : 0.0f);
    glUniform2f(u.viewport, vp.x, vp.y);
    const glm::vec4 fill = GlobalShader::color(GlobalShader::MainColor);
    glUniform4fv(u.fillColor, 1, glm::value_ptr(fill));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, GlobalShader::texture(GlobalShader::MainTexture)->glName());

    // Null matches no material, so the first item drawn uploads its own.
    const Material* last = nullptr;
    m.blended.clear();
    for (const DrawItem& item : frame.items) {
        // Transparent items wait until the opaque ones are in the colour and depth buffers, since
        // blending needs what lies behind them.
        if (item.material && item.material->transparent) {
            m.blended.push_back(&item);
            continue;
        }
        m.drawItem(item, last, frontCw, fill);
    }
    if (!m.blended.empty()) {
        const glm::vec3 eye = frame.camera.position;
        // Farthest first, by squared distance from the eye to each model's origin. Pieces of one
        // mesh share a matrix and therefore tie; the stable sort keeps them in the order they were
        // collected.
        std::stable_sort(m.blended.begin(), m.blended.end(), [&](const DrawItem* a, const DrawItem* b) {
            const glm::vec3 pa(a->model[3]), pb(b->model[3]);
            return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones, but do not block each other.
        glDepthMask(GL_FALSE);
        for (const DrawItem* item : m.blended) m.drawItem(*item, last, frontCw, fill);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);

    m.drawParticles(frame, view, proj);

    // drawParticles() leaves blending on and depth writes off when it draws, so both are put back
    // here. Counter-clockwise is GL's default front face.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

}  // namespace puff
