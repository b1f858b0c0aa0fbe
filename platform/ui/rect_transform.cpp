#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/value_type.h"
#include "platform/ui/canvas.h"

namespace puff {

namespace {
// Bumped by every change that can resize a rectangle; a cached rectangle is also dropped
// when its Transform changes (which covers re-parenting).
std::uint64_t g_rectEpoch = 1;
// Bumped by changes after which every tree is laid out again.
std::uint64_t g_structure = 1;
// Enabled elements, for the check whether anything moved since the last layout pass.
// Never freed: rects kept in templates until the process exits leave it in their destructors.
std::vector<RectTransform*>& g_live = *new std::vector<RectTransform*>;
}  // namespace

PUFF_DEFINE(RectTransform, Component)

void RectTransform::invalidateRects() {
    ++g_rectEpoch;
    ++g_structure;
}
void RectTransform::invalidateHitTests() { ++g_rectEpoch; }
std::uint64_t RectTransform::changeCount() { return g_rectEpoch; }
std::uint64_t RectTransform::structureCount() { return g_structure; }

void RectTransform::settingsChanged() {
    ++g_rectEpoch;
    settingsChanged_ = true;
    // A switched-off rect on an active object is not in the list a pass looks through, but
    // its children are laid out in its rectangle. (Under an inactive object nothing is laid
    // out until it is activated, which lays out every tree.)
    if (liveIndex_ < 0 && object().activeInHierarchy()) ++g_structure;
}

bool RectTransform::anyMovedSinceLayout() {
    for (const RectTransform* rt : g_live)
        if (rt->transform().version() != rt->laidVersion_) return true;
    return false;
}

void RectTransform::changedSinceLayout(std::vector<RectTransform*>& out) {
    for (RectTransform* rt : g_live)
        if (rt->settingsChanged_ || rt->transform().version() != rt->laidVersion_) out.push_back(rt);
}

void RectTransform::markLaidOut() {
    for (RectTransform* rt : g_live) {
        rt->laidVersion_ = rt->transform().version();
        rt->settingsChanged_ = false;
    }
}

// A rect coming or going changes its children's parent rectangle, switched on or not.
RectTransform::RectTransform() { invalidateRects(); }

RectTransform::~RectTransform() {
    onDisable();
    invalidateRects();
}

void RectTransform::onDisable() {
    if (liveIndex_ < 0) return;
    g_live[liveIndex_] = g_live.back();
    g_live[liveIndex_]->liveIndex_ = liveIndex_;
    g_live.pop_back();
    liveIndex_ = -1;
    invalidateRects();
}

void RectTransform::describe(Schema<RectTransform>& s) {
    s.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_);
}

void RectTransform::onCopied(const Component& source) {
    copied_ = true;
    copiedLocal_ = Vec2(source.transform().localPosition());
}

void RectTransform::onEnable() {
    if (liveIndex_ < 0) {
        liveIndex_ = static_cast<int>(g_live.size());
        g_live.push_back(this);
        laidVersion_ = 0;  // not laid out yet
    }
    invalidateRects();
    if (!placed_ && copied_ && Vec2(transform().localPosition()) != copiedLocal_) {
        // Moved through its Transform between the copy and its first activation.
        lastLocal_ = copiedLocal_;
        placed_ = true;
    }
    applyLayout();
}

UiRect RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    if (!p) return {};
    const SceneObject& po = p->object();
    if (auto* rt = po.get<RectTransform>()) return rt->rect();
    if (auto* c = po.get<Canvas>(); c && c->isRootCanvas()) return c->rootRect();
    return {};
}

UiRect RectTransform::rect() const {
    const std::uint64_t version = transform().version();
    if (rectEpoch_ == g_rectEpoch && rectVersion_ == version) return rect_;
    if (auto* c = object().get<Canvas>(); c && c->isRootCanvas()) {
        rect_ = c->rootRect();
    } else {
        const UiRect p = parentRect();
        const Vec2 size = p.size * (anchorMax_ - anchorMin_) + sizeDelta_;
        rect_ = {-size * pivot_, size};
    }
    rectEpoch_ = g_rectEpoch;
    rectVersion_ = version;
    return rect_;
}

Vec2 RectTransform::referencePoint(const UiRect& parent) const {
    const Vec2 aMin = parent.min + parent.size * anchorMin_;
    const Vec2 aMax = parent.min + parent.size * anchorMax_;
    return aMin + (aMax - aMin) * pivot_;
}

void RectTransform::syncFromTransform() const {
    if (!placed_) return;
    const Vec2 local(transform().localPosition());
    if (local == lastLocal_) return;
    anchoredPosition_ = local - referencePoint(parentRect());
    lastLocal_ = local;
}

Vec2 RectTransform::anchoredPosition() const {
    syncFromTransform();
    return anchoredPosition_;
}

void RectTransform::applyLayout() {
    if (auto* c = object().get<Canvas>(); c && c->isRootCanvas()) {
        c->placeOnScreen();
        return;
    }
    syncFromTransform();
    const Vec2 local = referencePoint(parentRect()) + anchoredPosition_;
    const Vec3 cur = transform().localPosition();
    if (!placed_ || Vec2(cur) != local) transform().setLocalPosition(Vec3(local, cur.z));
    lastLocal_ = local;
    placed_ = true;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    syncFromTransform();
    anchoredPosition_ = v;
    applyLayout();
}

void RectTransform::setAnchorMin(Vec2 v) {
    settingsChanged();
    syncFromTransform();
    anchorMin_ = v;
    applyLayout();
}

void RectTransform::setAnchorMax(Vec2 v) {
    settingsChanged();
    syncFromTransform();
    anchorMax_ = v;
    applyLayout();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    settingsChanged();
    syncFromTransform();
    anchorMin_ = min;
    anchorMax_ = max;
    applyLayout();
}

void RectTransform::setPivot(Vec2 v) {
    settingsChanged();
    syncFromTransform();
    pivot_ = v;
    applyLayout();
}

void RectTransform::setSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    settingsChanged();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1) - pivot_); }

void RectTransform::setOffsetMin(Vec2 v) {
    const Vec2 change = v - offsetMin();
    sizeDelta_ -= change;
    settingsChanged();
    setAnchoredPosition(anchoredPosition() + change * (Vec2(1) - pivot_));
}

void RectTransform::setOffsetMax(Vec2 v) {
    const Vec2 change = v - offsetMax();
    sizeDelta_ += change;
    settingsChanged();
    setAnchoredPosition(anchoredPosition() + change * pivot_);
}

void RectTransform::stretchToParent() {
    settingsChanged();
    syncFromTransform();
    anchorMin_ = Vec2(0);
    anchorMax_ = Vec2(1);
    sizeDelta_ = Vec2(0);
    anchoredPosition_ = Vec2(0);
    pivot_ = Vec2(0.5f);
    applyLayout();
}

void RectTransform::worldCorners(Vec3 out[4]) const {
    const UiRect r = rect();
    const Mat4& m = transform().localToWorld();
    const Vec2 lo = r.min, hi = r.max();
    const Vec2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0, 1));
}

UiRect RectTransform::screenRect() const {
    Vec3 c[4];
    worldCorners(c);
    Vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, Vec2(c[i]));
        hi = glm::max(hi, Vec2(c[i]));
    }
    return UiRect::fromMinMax(lo, hi);
}

bool RectTransform::containsScreenPoint(Vec2 p) const {
    // The rectangle lands on the screen as a parallelogram: solve p = c0 + a*u + b*v.
    Vec3 c[4];
    worldCorners(c);
    const Vec2 o(c[0]), u = Vec2(c[3]) - o, v = Vec2(c[1]) - o, d = p - o;
    const float det = u.x * v.y - u.y * v.x;
    if (!(std::abs(det) > 1e-8f)) return false;  // squashed flat (scale 0) or not a number
    const float a = (d.x * v.y - d.y * v.x) / det;
    const float b = (u.x * d.y - u.y * d.x) / det;
    return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

Canvas* RectTransform::canvas() const { return object().getInParent<Canvas>(); }

}  // namespace puff
