/*
 * Turns an image into draw commands. emit skips what would not show, then sends a full, upright
 * panel without a sprite as one rectangle and everything else as triangles from fillGeometry. That
 * function works in the element's local units, and emit converts its points to window space and
 * gives them texture coordinates.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/value_type.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_emitter.h"

namespace puff {

namespace {
float unitOrZero(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }  // NaN gives 0

constexpr float kPi = 3.14159265358979f;

// Point on the square [-1, 1]^2 seen from its centre at an angle in degrees.
Vec2 squarePoint(float deg) {
    const float a = deg * kPi / 180.0f;
    const Vec2 d(std::cos(a), std::sin(a));
    // Dividing by the larger component pushes the circle's point out to the square: 45 degrees
    // becomes (1, 1) and 0 degrees stays (1, 0). The divisor is never near zero, as one component
    // is at least about 0.7.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}
}  // namespace

PUFF_DEFINE(Image, Graphic)

void Image::describe(Schema<Image>& s) {
    s.field("sprite", &Image::sprite_)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillMethod", &Image::fillMethod_)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("uvRect", &Image::uvRect)
        .field("cornerRadius", &Image::cornerRadius)
        .op("SetFillAmount", &Image::setFillAmount)
        .op("SetSprite", &Image::setSprite);
}

// The schema binds the member itself rather than the setter, so an authored amount is brought into
// range here.
void Image::onCreate() { fillAmount_ = unitOrZero(fillAmount_); }

float Image::fillAmount() const { return unitOrZero(fillAmount_); }
void Image::setFillAmount(float amount) { fillAmount_ = unitOrZero(amount); }

void Image::fillGeometry(const UiRect& r, FillMethod method, float amount, int origin, bool clockwise,
                         std::vector<Vec2>& points, std::vector<std::uint32_t>& indices) {
    points.clear();
    indices.clear();
    amount = unitOrZero(amount);
    if (method != FillMethod::None && amount <= 0) return;
    Vec2 lo = r.min, hi = r.max();
    // A full radial fill also takes this path, as a plain quad covers it.
    if (method == FillMethod::None || amount >= 1 || method == FillMethod::Horizontal ||
        method == FillMethod::Vertical) {
        if (method == FillMethod::Horizontal) {
            // The far edge stays put: a width of 200 at amount 0.25 keeps the rightmost 50 units.
            if (origin == 1) lo.x = hi.x - r.size.x * amount;
            else hi.x = lo.x + r.size.x * amount;
        } else if (method == FillMethod::Vertical) {
            if (origin == 1) lo.y = hi.y - r.size.y * amount;
            else hi.y = lo.y + r.size.y * amount;
        }
        points = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
        indices = {0, 1, 2, 0, 2, 3};
        return;
    }
    // Radial: a fan from the centre over the swept part of the rectangle's outline, worked
    // out on a square (so the corners sit at 45 degrees) and stretched onto the rectangle.
    static const float starts[4] = {-90, 0, 90, 180};
    const float a0 = starts[std::clamp(origin, 0, 3)];
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    std::vector<float> along = {0.0f};
    for (int k = 0; k < 4; ++k) {
        const float corner = 45.0f + 90.0f * static_cast<float>(k);
        // How far along the sweep this corner lies, from 0 up to 360. Adding 720 keeps the value
        // positive, since fmod keeps the sign of its input. Clockwise from the top, the corner at
        // 45 degrees gives 45 + 720, which wraps to 45.
        const float d = std::fmod(dir * (corner - a0) + 720.0f, 360.0f);
        if (d > 0 && d < sweep) along.push_back(d);
    }
    std::sort(along.begin(), along.end());
    // The corners kept are all below sweep, so the list stays sorted. A clockwise quarter from the
    // top holds 0, 45 and 90, which makes two triangles.
    along.push_back(sweep);
    const Vec2 c = r.center(), half = r.size * 0.5f;
    points.push_back(c);
    for (float d : along) points.push_back(c + squarePoint(a0 + dir * d) * half);
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) indices.insert(indices.end(), {0u, i, i + 1});
}

void Image::emit(UiDrawEmitter& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color c = drawColor();
    // Written this way round so that a NaN alpha is skipped too.
    if (!(c.a > 0)) return;
    const float amount = fillAmount();
    if (fillMethod_ != FillMethod::None && amount <= 0) return;
    const UiRect r = rt->rect();
    const Mat4& m = transform().localToWorld();
    auto world = [&m](Vec2 p) { return Vec3(m * Vec4(p, 0, 1)); };
    const std::uint32_t packed = packColor(c);
    const bool whole = fillMethod_ == FillMethod::None || amount >= 1;
    const bool upright = std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f;

    if (sprite_.empty() && whole && upright) {
        const Vec2 a = out.toWindow(world(r.min));
        const Vec2 b = out.toWindow(world(r.max()));
        UiDrawCommand& cmd = out.begin(UiDrawKind::Rect, packed);
        // A flipped or half-turned element swaps its corners, so the bounds are sorted again.
        cmd.min = glm::min(a, b);
        cmd.max = glm::max(a, b);
        cmd.rounding = std::max(cornerRadius, 0.0f) * std::abs(m[0][0]) * out.visualScale;
        return;
    }

    std::vector<Vec2> pts;
    std::vector<std::uint32_t> idx;
    fillGeometry(r, fillMethod_, amount, fillOrigin, fillClockwise, pts, idx);
    if (idx.empty()) return;
    UiDrawList& list = *out.list;
    UiDrawCommand& cmd = out.begin(UiDrawKind::Triangles, packed);
    cmd.texture = sprite_;
    // Must be read before the loop below appends this image's vertices.
    cmd.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
    cmd.vertexCount = static_cast<std::uint32_t>(pts.size());
    cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    cmd.indexCount = static_cast<std::uint32_t>(idx.size());
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& p : pts) {
        // Measured against the whole rectangle, not the filled part, so a partial fill crops the
        // picture instead of squeezing it. The lower bound on the size avoids a division by zero.
        const Vec2 n = (p - r.min) / glm::max(r.size, Vec2(1e-6f));
        // v runs down while local y runs up, so the bottom edge takes the larger v: with uvRect
        // (0, 0, 0.5, 1) the lower-right corner gets (0.5, 1).
        const Vec2 uv(uvRect.x + (uvRect.z - uvRect.x) * n.x, uvRect.w - (uvRect.w - uvRect.y) * n.y);
        const Vec2 w = out.toWindow(world(p));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
        list.vertices.push_back({w, uv, packed});
    }
    // Copied without an offset, so these indices count from firstVertex and not from the start of
    // the list.
    list.indices.insert(list.indices.end(), idx.begin(), idx.end());
    cmd.min = lo;
    cmd.max = hi;
}

}  // namespace puff
