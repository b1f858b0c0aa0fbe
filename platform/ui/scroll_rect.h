// A scroll view: dragging anywhere on it (its children included, buttons too) moves its
// content inside the viewport; the content may spring back at the edges (elastic), stop at
// them (clamped) or roam (unrestricted), and glide on after a release (inertia). Linked scroll
// bars stay in step both ways: moving the content sets their value, setting their value
// moves the content. Positions are normalised: 0 shows the content's left (bottom) edge,
// 1 its right (top) edge.
#pragma once
#include "platform/core/signal.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

namespace puff {

enum class ScrollMovement : int { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Component, public UiDragHandler {
    PUFF_TYPE(ScrollRect)
public:
    static void describe(Schema<ScrollRect>& s);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this element
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    Signal<Vec2> onValueChanged;

    void setHorizontalScrollbar(Scrollbar* s);
    void setVerticalScrollbar(Scrollbar* s);
    Scrollbar* horizontalScrollbar() const { return hBar_.get(); }
    Scrollbar* verticalScrollbar() const { return vBar_.get(); }

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = Vec2(0); }
    bool dragging() const { return dragging_; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

    // UI pass, on real time: spring back, glide, then bring the scroll bars in step.
    void updateScroll(float dt);
    void syncScrollbars();

    // Every enabled, active scroll view.
    static std::vector<ScrollRect*> enabledScrollRects();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Bounds {
        UiRect view;     // the viewport's rectangle, its local units
        UiRect content;  // the content's, in the viewport's units, widened to the view when smaller
    };
    const RectTransform* viewRect() const;
    bool bounds(Bounds& b) const;
    Vec2 offsetFor(const Bounds& b, Vec2 move) const;
    Vec2 viewLocal(Vec2 screen) const;
    void moveContent(Vec2 moveInView);
    void setNormalizedAxis(int axis, float v);
    void listen();
    void unlisten();

    Ref<Scrollbar> hBar_, vBar_;
    ListenerId hListener_ = 0, vListener_ = 0;
    bool dragging_ = false;
    bool syncing_ = false;
    Vec2 pointerStart_{0};
    Vec2 contentStart_{0};  // content's lower-left in the viewport when the drag began
    Vec2 velocity_{0};      // viewport units per second
    Vec2 previousMin_{0};
    bool hasPrevious_ = false;
    Vec2 lastNormalized_{-1};
};

}  // namespace puff
