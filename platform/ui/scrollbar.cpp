/*
 * Keeps a value and a size within 0..1 and turns them into the handle's anchors along one axis.
 * Setters and enabling end in placeHandle, so the handle follows the stored numbers. A drag
 * records its starting point and value, then sets the value from the total distance moved since.
 */
#include "platform/ui/scrollbar.h"

#include <cmath>

#include "platform/core/value_type.h"

namespace puff {

namespace {
// NaN fails the first comparison and becomes 0.
float unitOrZero(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }
}  // namespace

PUFF_DEFINE(Scrollbar, Selectable)

void Scrollbar::describe(Schema<Scrollbar>& s) {
    s.field("handleRect", &Scrollbar::handleRect)
        .field("direction", &Scrollbar::direction)
        .field("value", &Scrollbar::value_)
        .field("size", &Scrollbar::size_)
        .op("SetValue", &Scrollbar::setValue);
}

int Scrollbar::axis() const {
    return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}
bool Scrollbar::reversed() const {
    return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::onEnable() {
    Selectable::onEnable();
    value_ = unitOrZero(value_);
    size_ = unitOrZero(size_);
    placeHandle();
}

void Scrollbar::setValueWithoutNotify(float v) {
    value_ = unitOrZero(v);
    placeHandle();
}

void Scrollbar::setValue(float v) {
    // Compared after clamping, so setting 1.5 on a bar already at 1 raises nothing.
    const float before = value_;
    setValueWithoutNotify(v);
    if (value_ != before) onValueChanged.raise(value_);
}

void Scrollbar::setSize(float s) {
    size_ = unitOrZero(s);
    placeHandle();
}

void Scrollbar::placeHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const int a = axis();
    // The handle's near edge travels only the part it leaves free: value 0.5 with size 0.2 gives
    // anchors 0.4 to 0.6.
    const float start = (reversed() ? 1.0f - value_ : value_) * (1.0f - size_);
    Vec2 lo = h->anchorMin(), hi = h->anchorMax();
    lo[a] = start;
    hi[a] = start + size_;
    lo[1 - a] = 0;
    hi[1 - a] = 1;
    if (lo != h->anchorMin() || hi != h->anchorMax()) h->setAnchors(lo, hi);
}

Vec2 Scrollbar::trackLocal(Vec2 screen) const {
    const RectTransform* h = handleRect.get();
    const Transform* track = h ? h->transform().parent() : nullptr;
    if (!track) track = &transform();
    return Vec2(track->inverseTransformPoint(Vec3(screen, track->position().z)));
}

void Scrollbar::onBeginDrag(const PointerEvent& e) {
    dragging_ = canBeUsed();
    dragStartLocal_ = trackLocal(e.pressPosition);  // the handle keeps to the finger
    dragStartValue_ = value_;
}

void Scrollbar::onDrag(const PointerEvent& e) {
    if (!dragging_ || !canBeUsed()) return;
    const RectTransform* h = handleRect.get();
    if (!h) return;
    // Handle travel in track units: a 200-unit track with size 0.2 leaves 160, so dragging 40 adds
    // 0.25.
    const float length = h->parentRect().size[axis()] * (1.0f - size_);
    // A handle filling the track has no travel to divide by; the negated test also stops NaN.
    if (!(length > 1e-4f)) return;
    float d = (trackLocal(e.position) - dragStartLocal_)[axis()] / length;
    if (reversed()) d = -d;
    setValue(dragStartValue_ + d);
}

}  // namespace puff
