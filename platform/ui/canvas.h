// The root of a UI tree. A screen canvas scales its tree from a reference resolution to the
// window (blending a match on width and a match on height logarithmically); under it world
// units are screen pixels, y up from the lower-left corner. Canvases draw in sort order
// (ties in creation order); a nested canvas draws inside its parent's order unless it
// overrides the sorting.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui_types.h"

namespace puff {

class Canvas final : public Component {
    PUFF_TYPE(Canvas)
public:
    static void describe(Schema<Canvas>& s);

    int sortOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height
    bool overrideSorting = false;     // nested canvas: draw at its own sort order
    bool blocksRaycasts = true;       // its elements take part in hit tests

    static float scaleFor(Vec2 screen, Vec2 reference, float match);
    // Screen pixels per canvas unit (of the root canvas above this one).
    float scaleFactor() const;
    bool isRootCanvas() const;
    const Canvas& rootCanvas() const;
    // The root canvas's rectangle in its own units, centred on its origin.
    UiRect rootRect() const;
    // Root canvas: centre on the screen at the current scale.
    void placeOnScreen();
    std::uint64_t creationOrder() const { return order_; }

    // Every canvas that is enabled and active, in no particular order.
    static std::vector<Canvas*> enabledCanvases();
    // Changes with the reference resolution or the match of any canvas, switched on or not
    // (rectangles under a canvas are measured from its root canvas's settings either way).
    static std::uint64_t sizeSettingsSignature();

    Canvas();
    ~Canvas() override;
    // The same into a list the caller keeps (cleared first): no allocation once it is large enough.
    static void enabledCanvases(std::vector<Canvas*>& out);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t order_ = 0;
};

}  // namespace puff
