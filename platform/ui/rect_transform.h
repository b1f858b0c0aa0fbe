// Where a UI element sits inside its parent's rectangle: anchors (fractions of the parent
// rectangle), a pivot (fraction of its own rectangle), an anchored position (the pivot's
// offset from the anchor point) and a size delta (size beyond the anchors' span).
//
// The object's Transform stays the one truth for where things are: layout writes the pivot's
// place into the local position, and a move made through the Transform (a tween, game code,
// re-parenting) is read back as a new anchored position. The first placement, when the
// element is first active, comes from the anchored position (unless the Transform was moved
// after the element was copied from a template). Under a screen canvas, world units are
// screen pixels with y up.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui_types.h"

namespace puff {

class Canvas;

class RectTransform final : public Component {
    PUFF_TYPE(RectTransform)
public:
    static void describe(Schema<RectTransform>& s);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    // Edges relative to the anchor corners (lower-left and upper-right).
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Anchors on the parent's corners, no offsets: fills the parent.
    void stretchToParent();

    // In own local units, relative to the pivot.
    UiRect rect() const;
    Vec2 size() const { return rect().size; }
    // The parent's rectangle in the parent's local units (empty at its origin without one).
    UiRect parentRect() const;
    // World corners: lower-left, upper-left, upper-right, lower-right.
    void worldCorners(Vec3 out[4]) const;
    // Bounding box of the world corners (screen pixels under a screen canvas).
    UiRect screenRect() const;
    bool containsScreenPoint(Vec2 p) const;
    // The nearest canvas at or above this element.
    Canvas* canvas() const;

    // Layout pass: reads back Transform moves, then places the pivot in the parent rectangle.
    void applyLayout();
    // Rectangles are kept between changes; this forgets them all (as every full layout pass does).
    // Everything that can change a layout or a hit test bumps the count it reads, so the UI
    // system knows whether a pass can be skipped. invalidateRects is for changes the layout
    // cannot tell apart (elements, canvases and grids switched on or off): the next pass lays
    // out every tree. Anchor, size and pivot changes mark their own element instead, and
    // graphics and masks, which only hit tests read, call invalidateHitTests.
    static void invalidateRects();
    static void invalidateHitTests();
    static std::uint64_t changeCount();
    // Bumped by invalidateRects (rects and canvases made and destroyed too) and by settings
    // set on a switched-off rect of an active object.
    static std::uint64_t structureCount();
    // Whether an enabled element's Transform moved since markLaidOut (tweens, game code,
    // re-parenting, a moving parent).
    static bool anyMovedSinceLayout();
    // Enabled elements that moved or had their anchors, size or pivot set since markLaidOut.
    static void changedSinceLayout(std::vector<RectTransform*>& out);
    static void markLaidOut();

    RectTransform();
    ~RectTransform() override;

protected:
    void onEnable() override;
    void onDisable() override;
    void onCopied(const Component& source) override;

private:
    Vec2 referencePoint(const UiRect& parent) const;
    void syncFromTransform() const;
    // An anchor, size or pivot change: this element and what hangs below it are laid out again.
    void settingsChanged();

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    mutable Vec2 anchoredPosition_{0};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 lastLocal_{0};  // the local position as last written or read back
    mutable UiRect rect_;
    mutable std::uint64_t rectEpoch_ = 0, rectVersion_ = 0;
    mutable bool placed_ = false;
    bool copied_ = false;
    int liveIndex_ = -1;  // in the list of enabled elements
    std::uint64_t laidVersion_ = 0;
    bool settingsChanged_ = false;  // since the last layout pass
    Vec2 copiedLocal_{0};
};

}  // namespace puff
