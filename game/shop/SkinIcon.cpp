/*
 * Paints a skin's icon in software from the bounding boxes of its template's meshes. SpriteFor
 * flattens the template into coloured rectangles with sideView and registers a sprite source under
 * a name built from the template path. When the texture library calls that source, draw lays the
 * rectangles over a disc, using blend for each pixel. Skins without a template or without visible
 * pieces keep their own sprite name.
 */
#include "game/shop/SkinIcon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/shop/SyringaSkinData.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_library.h"

namespace {

constexpr int kSize = 128;
// Counted before painting starts, so an attempt that falls back to the skin's sprite is included.
int drawnCount = 0;

struct Piece {
    float u0, v0, u1, v1;  // side view: u along the syringe (z), v up (y)
    glm::vec4 color;
};

// Reduces each mesh to the rectangle its box covers in the z-y plane, measured from the root's
// position. The far starting values of u0 to v1 make the first corner replace them.
std::vector<Piece> sideView(const puff::SceneObject& root) {
    std::vector<puff::MeshRenderer*> renderers;
    root.getAllInChildren(renderers, true);
    std::vector<Piece> opaque, clear;
    for (puff::MeshRenderer* r : renderers) {
        const puff::MeshBounds b = r->localBounds();
        if (b.size() == glm::vec3(0)) continue;
        float u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
        for (int c = 0; c < 8; ++c) {
            // The three low bits of c choose min or max per axis, giving all eight corners; c = 5
            // takes max x, min y, max z. All are needed because a rotated box can have its
            // extremes at any corner.
            const glm::vec3 local{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
            const glm::vec3 p = r->transform().transformPoint(local) - root.transform().position();
            u0 = std::min(u0, p.z), u1 = std::max(u1, p.z), v0 = std::min(v0, p.y), v1 = std::max(v1, p.y);
        }
        const puff::MaterialRef m = r->sharedMaterial();
        const glm::vec4 color = m ? m->color : glm::vec4(1);
        (color.a < 0.99f ? clear : opaque).push_back({u0, v0, u1, v1, color});
    }
    opaque.insert(opaque.end(), clear.begin(), clear.end());
    return opaque;
}

// Composites a colour over the RGBA pixel starting at byte i, with alpha kept separate from
// colour. Half-opaque red on an empty pixel stays full red with alpha 0.5; on opaque blue it gives
// half red, half blue with alpha 1. The old alpha must be read before it is overwritten at the
// end.
void blend(std::vector<uint8_t>& px, int i, glm::vec4 c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    const float dstA = px[i + 3] / 255.0f;
    const float outA = a + dstA * (1 - a);
    for (int k = 0; k < 3; ++k) {
        const float dst = px[i + k] / 255.0f;
        const float out = (c[k] * a + dst * dstA * (1 - a)) / std::max(outA, 1e-4f);
        px[i + k] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255));
    }
    px[i + 3] = static_cast<uint8_t>(std::lround(outA * 255));
}

// Needs at least one piece, since the vertical middle is an average divided by their number;
// SpriteFor guarantees this by returning early on an empty list.
puff::TextureRef draw(const std::vector<Piece>& pieces, glm::vec4 fill) {
    float u0 = 1e9f, u1 = -1e9f, vMid = 0;
    for (const Piece& p : pieces) u0 = std::min(u0, p.u0), u1 = std::max(u1, p.u1), vMid += (p.v0 + p.v1) * 0.5f;
    vMid /= static_cast<float>(pieces.size());
    const float uMid = (u0 + u1) * 0.5f;
    // The syringe lies on the diagonal, needle (-z) at the lower left, across 90% of it.
    const float scale = (kSize * 1.27f) / std::max(u1 - u0, 1e-4f);
    const float c = std::cos(0.785398f), s = std::sin(0.785398f);
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    const glm::vec4 disc{fill.r, fill.g, fill.b, 0.35f + 0.4f * std::clamp(fill.a, 0.0f, 1.0f)};
    constexpr int kSub = 3;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int i = (y * kSize + x) * 4;
            // Offsets run from the icon's centre to the pixel's centre, with y flipped to point
            // up: pixel (0, 0) gives dx = -63.5 and dy = 63.5.
            const float dx = x + 0.5f - kSize * 0.5f, dy = kSize * 0.5f - (y + 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            // The radius is about 60 pixels, and coverage falls from 1 to 0 across one pixel,
            // which smooths the rim.
            blend(px, i, disc, std::clamp(kSize * 0.47f - r + 0.5f, 0.0f, 1.0f));
            for (const Piece& p : pieces) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        const float qx = x + (sx + 0.5f) / kSub - kSize * 0.5f;
                        const float qy = kSize * 0.5f - (y + (sy + 0.5f) / kSub);
                        // Screen to side view: undo the 45° turn, then the scale.
                        const float u = (qx * c + qy * s) / scale + uMid;
                        const float v = (-qx * s + qy * c) / scale + vMid;
                        if (u >= p.u0 && u <= p.u1 && v >= p.v0 && v <= p.v1) ++hits;
                    }
                // Coverage is the share of the nine sample points inside the rectangle, so an edge
                // pixel with three hits gets a third of the piece's alpha.
                if (hits) blend(px, i, p.color, static_cast<float>(hits) / (kSub * kSub));
            }
        }
    std::string error;
    return puff::Texture::fromPixels(kSize, kSize, std::move(px), error,
                                     {puff::TextureFilter::Linear, puff::TextureWrap::Clamp, true});
}

}  // namespace

int SkinIcon::DrawnCount() { return drawnCount; }

std::string SkinIcon::SpriteFor(const SyringaSkinData& skin) {
    if (!skin.Template || skin.Template->empty()) return skin.sprite;
    std::vector<Piece> pieces = sideView(skin.Template->root());
    if (pieces.empty()) return skin.sprite;
    // Painted when an image first draws it: a run that never shows the shop (headless, the
    // bot) never pays for the icons. If the painting fails, the skin's own sprite stands in.
    std::string name = "icon:" + skin.Template->path();
    // The source may run long after this call, so it owns the pieces and copies of the colour and
    // fallback name instead of referring to the skin.
    puff::TextureLibrary::addSpriteSource(
        name, [pieces = std::move(pieces), fill = skin.EnemyFillColor.vec(), fallback = skin.sprite] {
            ++drawnCount;
            puff::TextureRef t = draw(pieces, fill);
            return t ? t : puff::TextureLibrary::sprite(fallback);
        });
    return name;
}
