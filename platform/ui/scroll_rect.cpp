/*
 * Turns pointer drags, leftover speed and scroll bar values into moves of a content rectangle
 * measured in the viewport's local units. Each path takes a fresh snapshot from bounds(), works
 * out a shift, with offsetFor() giving the correction back to the edges, and hands it to
 * moveContent(), which writes the content's anchored position. During a drag onDrag() places the
 * content while updateScroll() measures its speed; after the release updateScroll() spends that
 * speed. syncScrollbars() then tells the bars and listeners, with syncing_ keeping the bars' echo
 * from moving the content again.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/value_type.h"

namespace puff {

namespace {
std::vector<Ref<ScrollRect>> g_enabled;

// How far content dragged past an edge by `over` appears to go: less and less the further.
float rubberDelta(float over, float viewSize) {
    if (!(viewSize > 0)) return 0;
    // Keeps the sign of `over` and stays below viewSize: in a view of 1000, 100 past the edge
    // shows as about 52, and 1000 as about 355.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Critically damped approach to a target over roughly `smoothTime` seconds.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x); the divisor is at least 1 for x >= 0, so a long frame cannot make the
    // motion blow up.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // An overshoot ends exactly on the target with zero speed, so the spring does not swing back
    // and forth.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = (out - target) / dt;
    }
    return out;
}
}  // namespace

PUFF_DEFINE(ScrollRect, Component)

void ScrollRect::describe(Schema<ScrollRect>& s) {
    s.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("horizontalScrollbar", &ScrollRect::hBar_)
        .field("verticalScrollbar", &ScrollRect::vBar_);
}

void ScrollRect::onEnable() {
    g_enabled.push_back(Ref<ScrollRect>(this));
    listen();
    // Forgets the position from before the switch-off, which would otherwise count as one frame's
    // movement and give a false speed.
    hasPrevious_ = false;
}

void ScrollRect::onDisable() {
    unlisten();
    dragging_ = false;
    velocity_ = Vec2(0);
    std::erase_if(g_enabled, [this](const Ref<ScrollRect>& r) { return !r || r.get() == this; });
}

std::vector<ScrollRect*> ScrollRect::enabledScrollRects() {
    std::erase_if(g_enabled, [](const Ref<ScrollRect>& r) { return !r; });
    // The caller gets its own list, so a view switched on or off while it is walked does not
    // disturb the loop.
    std::vector<ScrollRect*> out;
    for (auto& r : g_enabled)
        if (r->isActiveAndEnabled()) out.push_back(r.get());
    return out;
}

void ScrollRect::listen() {
    // Dropping old registrations first means a repeated call cannot register twice. The callbacks
    // hold a raw `this`, so onDisable() has to remove them.
    unlisten();
    if (Scrollbar* h = hBar_.get())
        hListener_ = h->onValueChanged.add([this](float v) {
            if (!syncing_) setNormalizedAxis(0, v);
        });
    if (Scrollbar* v = vBar_.get())
        vListener_ = v->onValueChanged.add([this](float x) {
            if (!syncing_) setNormalizedAxis(1, x);
        });
}

void ScrollRect::unlisten() {
    if (Scrollbar* h = hBar_.get(); h && hListener_) h->onValueChanged.remove(hListener_);
    if (Scrollbar* v = vBar_.get(); v && vListener_) v->onValueChanged.remove(vListener_);
    hListener_ = vListener_ = 0;
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* s) {
    // Must come before hBar_ changes, since unlisten() finds the old bar through it. It drops both
    // bars' listeners, and listen() adds both back.
    unlisten();
    hBar_ = Ref<Scrollbar>(s);
    if (isActiveAndEnabled()) listen();
    syncScrollbars();
}

void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
    unlisten();
    vBar_ = Ref<Scrollbar>(s);
    if (isActiveAndEnabled()) listen();
    syncScrollbars();
}

const RectTransform* ScrollRect::viewRect() const {
    if (const RectTransform* v = viewport.get()) return v;
    return object().get<RectTransform>();
}

bool ScrollRect::bounds(Bounds& b) const {
    const RectTransform* view = viewRect();
    const RectTransform* c = content.get();
    if (!view || !c) return false;
    b.view = view->rect();
    Vec3 corners[4];
    c->worldCorners(corners);
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& w : corners) {
        // Going through world space and taking the extremes gives an upright box in viewport units
        // even when the content is scaled or rotated.
        const Vec2 p(view->transform().inverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
    // Content smaller than the view is treated as filling it, placed by its pivot.
    const Vec2 excess = b.view.size - size;
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // With a view of 0 to 100 and content from 40 to 100 with pivot 1, the excess is 40
            // and the centre moves from 70 to 50, giving 0 to 100: content resting at its pivot's
            // side needs no correction.
            centre[a] -= excess[a] * (c->pivot()[a] - 0.5f);
            size[a] = b.view.size[a];
        }
    b.content = {centre - size * 0.5f, size};
    return true;
}

Vec2 ScrollRect::offsetFor(const Bounds& b, Vec2 move) const {
    Vec2 offset(0);
    if (movementType == ScrollMovement::Unrestricted) return offset;
    const Vec2 lo = b.content.min + move, hi = b.content.max() + move;
    const bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        // Bounds content is at least as large as the view, so a gap can open on one side at a
        // time. View 0 to 100, content -50 to 150, move 80: the low edge lands on 30 and the
        // offset is -30.
        if (lo[a] > b.view.min[a]) offset[a] = b.view.min[a] - lo[a];
        else if (hi[a] < b.view.max()[a]) offset[a] = b.view.max()[a] - hi[a];
    }
    return offset;
}

Vec2 ScrollRect::viewLocal(Vec2 screen) const {
    const RectTransform* view = viewRect();
    if (!view) return screen;
    return Vec2(view->transform().inverseTransformPoint(Vec3(screen, view->transform().position().z)));
}

void ScrollRect::moveContent(Vec2 moveInView) {
    RectTransform* c = content.get();
    const RectTransform* view = viewRect();
    if (!c || !view || moveInView == Vec2(0)) return;
    // A vector in the viewport's units, in the units of the content's parent.
    const Vec3 world = Vec3(view->transform().localToWorld() * Vec4(moveInView, 0, 0));
    const Transform* parent = c->transform().parent();
    const Vec2 local = parent ? Vec2(parent->worldToLocal() * Vec4(world, 0)) : Vec2(world);
    // With w = 0 the matrices apply rotation and scale but no translation, as a shift needs. The
    // anchors stay put, so adding it to the anchored position moves the content by the same
    // amount.
    c->setAnchoredPosition(c->anchoredPosition() + local);
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds b;
    if (!bounds(b)) return Vec2(0);
    Vec2 n;
    for (int a = 0; a < 2; ++a) {
        const float hidden = b.content.size[a] - b.view.size[a];
        // Nothing to scroll, so dividing by `hidden` would be meaningless; the answer is 0 or 1 by
        // which side the content lies on.
        if (hidden <= 1e-4f) n[a] = b.view.min[a] > b.content.min[a] ? 1.0f : 0.0f;
        else n[a] = (b.view.min[a] - b.content.min[a]) / hidden;
    }
    return n;
}

void ScrollRect::setNormalizedPosition(Vec2 v) {
    setNormalizedAxis(0, v.x);
    setNormalizedAxis(1, v.y);
}

void ScrollRect::setNormalizedAxis(int axis, float v) {
    if (!std::isfinite(v)) return;
    Bounds b;
    if (!bounds(b)) return;
    const float hidden = b.content.size[axis] - b.view.size[axis];
    // The inverse of normalizedPosition(): with the view's minimum at 0 and 100 hidden, 0.25 wants
    // the content's minimum at -25. Values outside 0 to 1 are not clamped and place the content
    // past an edge.
    const float wantMin = b.view.min[axis] - v * hidden;
    Vec2 move(0);
    move[axis] = wantMin - b.content.min[axis];
    if (std::abs(move[axis]) > 1e-3f) {
        moveContent(move);
        velocity_[axis] = 0;
    }
    syncScrollbars();
}

void ScrollRect::onBeginDrag(const PointerEvent& e) {
    Bounds b;
    if (!isActiveAndEnabled() || !bounds(b)) return;
    dragging_ = true;
    velocity_ = Vec2(0);
    // From the press: the content stays under the finger once the drag threshold is passed.
    pointerStart_ = viewLocal(e.pressPosition);
    contentStart_ = b.content.min;
}

void ScrollRect::onDrag(const PointerEvent& e) {
    Bounds b;
    if (!dragging_ || !isActiveAndEnabled() || !bounds(b)) return;
    Vec2 delta = viewLocal(e.position) - pointerStart_;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Measured from where the drag began, not from the last event, so the rubber band's shortening
    // does not add up from event to event.
    Vec2 target = contentStart_ + delta;
    // Where the content sits is the target, pulled back to the edges (clamped) or held
    // back by a rubber band past them (elastic).
    const Vec2 offset = offsetFor(b, target - b.content.min);
    target += offset;
    if (movementType == ScrollMovement::Elastic)
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) target[a] -= rubberDelta(offset[a], b.view.size[a]);
    Vec2 move = target - b.content.min;
    // Something else may have moved the content along a disabled axis since the press; without
    // this the drag would pull it back.
    if (!horizontal) move.x = 0;
    if (!vertical) move.y = 0;
    moveContent(move);
    syncScrollbars();
}

void ScrollRect::onEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = Vec2(0);
}

void ScrollRect::updateScroll(float dt) {
    Bounds b;
    // Also turns away a NaN dt, and keeps the divisions by dt below valid.
    if (!(dt > 0) || !bounds(b)) return;
    const Vec2 offset = offsetFor(b, Vec2(0));
    if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0))) {
        Vec2 move(0);
        for (int a = 0; a < 2; ++a) {
            if (movementType == ScrollMovement::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                const float cur = b.content.min[a];
                move[a] = smoothDamp(cur, cur + offset[a], speed, elasticity, dt) - cur;
                // Speeds under one unit per second are dropped, but the spring keeps going while
                // an offset remains.
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the glide independent of the frame rate: at 0.135,
                // a speed of 1000 is 135 after one second, however many frames that took.
                velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                move[a] = velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (!horizontal) move.x = velocity_.x = 0;
        if (!vertical) move.y = velocity_.y = 0;
        // Trims a glide to stop at the edge, and brings content already outside back in a single
        // step.
        if (movementType == ScrollMovement::Clamped) move += offsetFor(b, move);
        moveContent(move);
        // Measured again so that previousMin_ holds the position after this move; otherwise the
        // next frame would count the move as drag speed.
        bounds(b);
    }
    if (dragging_ && inertia && hasPrevious_) {
        const Vec2 now = (b.content.min - previousMin_) / dt;
        // Blends towards the latest speed so one uneven frame does not decide the fling: at dt
        // 0.02 a fifth of the difference is taken, from 0.1 up all of it.
        velocity_ = velocity_ + (now - velocity_) * std::min(dt * 10.0f, 1.0f);
    }
    previousMin_ = b.content.min;
    hasPrevious_ = true;
    syncScrollbars();
}

void ScrollRect::syncScrollbars() {
    Bounds b;
    if (!bounds(b)) return;
    const Vec2 n = normalizedPosition();
    Scrollbar* bars[2] = {hBar_.get(), vBar_.get()};
    for (int a = 0; a < 2; ++a) {
        Scrollbar* s = bars[a];
        if (!s) continue;
        // The handle's share of the bar: a view of 100 over content of 400 gives 0.25.
        const float size = b.content.size[a] > 0 ? std::clamp(b.view.size[a] / b.content.size[a], 0.0f, 1.0f) : 1.0f;
        if (std::abs(s->size() - size) > 1e-4f) s->setSize(size);
        // Only a real difference is written back, so a value set by game code reads back as
        // set. The bar's other listeners hear it; this view ignores its own echo.
        if (std::abs(s->value() - n[a]) > 1e-4f) {
            syncing_ = true;
            s->setValue(n[a]);
            syncing_ = false;
        }
    }
    if (n != lastNormalized_) {
        const bool first = lastNormalized_ == Vec2(-1);
        // Stored before raising, so a listener that scrolls again compares against the new
        // position. The first sync after construction only records it, as lastNormalized_ starts
        // at -1.
        lastNormalized_ = n;
        if (!first) onValueChanged.raise(n);
    }
}

}  // namespace puff
