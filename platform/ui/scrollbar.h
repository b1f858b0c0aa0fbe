// A scroll bar: a value from 0 to 1 shown by a handle sliding in its track (the handle's
// parent), a size (the handle's share of the track), and onValueChanged for the scroll view
// linked to it. Dragging the handle or the track moves the value.
#pragma once
#include "platform/core/signal.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace puff {

enum class ScrollbarDirection : int { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar final : public Selectable, public UiDragHandler {
    PUFF_TYPE(Scrollbar)
public:
    static void describe(Schema<Scrollbar>& s);

    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Signal<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1; listeners hear of a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);

    int axis() const;  // 0 across, 1 up
    bool reversed() const;

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

protected:
    void onEnable() override;

private:
    void placeHandle();
    Vec2 trackLocal(Vec2 screen) const;

    float value_ = 0;
    float size_ = 0.2f;
    Vec2 dragStartLocal_{0};
    float dragStartValue_ = 0;
    bool dragging_ = false;
};

}  // namespace puff
