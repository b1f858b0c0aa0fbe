// Shared vocabulary of the widget tree: rectangles, pointer events, the handler interfaces a
// component implements to receive them, and ray cast hits.
#pragma once
#include <algorithm>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace puff {

class SceneObject;

// The physics/scene layer that UI objects carry (read by the "over UI" test of the game).
inline constexpr int kUiLayer = 5;
// Pointer id of the mouse; touches use their finger ids (0 and up).
inline constexpr int kMousePointerId = -1;

// An axis-aligned rectangle: min corner and size (y up).
struct UiRect {
    Vec2 min{0};
    Vec2 size{0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    static UiRect fromMinMax(Vec2 a, Vec2 b) { return {a, b - a}; }
    UiRect intersect(const UiRect& o) const {
        const Vec2 lo = glm::max(min, o.min), hi = glm::min(max(), o.max());
        return {lo, glm::max(hi - lo, Vec2(0))};
    }
};

struct PointerEvent {
    int pointerId = kMousePointerId;
    Vec2 position{0};       // screen pixels, y up
    Vec2 delta{0};          // moved since the previous drag notification
    Vec2 pressPosition{0};  // where the press began
};

// Press and release on the element (or the nearest ancestor that handles them).
class UiPressHandler {
public:
    virtual ~UiPressHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
};

// A click: press and release on the same element, without a drag in between.
class UiClickHandler {
public:
    virtual ~UiClickHandler() = default;
    virtual void onPointerClick(const PointerEvent&) = 0;
};

// Drags that start on the element or any of its descendants. Every drag handler on the
// receiving object gets the notifications (a scroll view and a pager behaviour side by side).
// In the release frame the end comes without a further drag notification.
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

struct UiHit {
    Ref<SceneObject> object;  // the hit element's object (its layer tells UI from the rest)
    int depth = 0;            // draw position; larger is nearer the front
    int sortOrder = 0;        // of the canvas drawn with it
};

enum class TextAnchor : int {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// 0, 0.5 or 1 across (x) and from the bottom (y).
inline Vec2 anchorFactors(TextAnchor a) {
    const int i = std::clamp(static_cast<int>(a), 0, 8);
    return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

}  // namespace puff
