// The UI system: lays out the widget trees, runs the pointer event system and produces the
// frame's draw list. Create it after the engine and the input system, destroy it before the
// engine.
//
// At the start of each frame (after the input snapshot, before any tick) it lays out, notes
// for every touch and the mouse whether it is over an element, then delivers presses,
// clicks and drags; so "is the pointer over an element" answers for this frame's touches,
// in their Began frame and in their Ended frame, whatever the handlers then change. Physics
// ticks, which see latched touches, get the answer noted in the frame the touch's phase
// happened. A mouse at rest (no button down, no touch) is only tested when first asked about
// in the frame, and may see what the frame changed before the question: nothing that acts
// on a press asks about it then, and headless runs, where a bot's touches leave the mouse
// behind, seldom ask at all.
// In the UI layout phase it moves scroll views (real time) and lays out again.
//
// Pointer rules: the topmost raycast target under a point is hit (canvases by sort order,
// then hierarchy, later siblings on top; only active canvases and active, enabled raycast
// targets count, transparent ones too: switch raycastTarget off for overlays). A click is a press and a release on the
// same clickable element (the nearest ancestor of the hit that handles clicks). Moving a press further than the drag
// threshold starts a drag at the nearest ancestor that handles drags, which cancels the
// click. The first touch, also reported as mouse button 0, is handled once, as a touch.
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/hook.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_types.h"

namespace puff {

class Canvas;
class Engine;
class RectTransform;
class SceneObject;

struct UiConfig {
    float dragThreshold = 10;  // reference pixels, scaled like the canvas the press is on
    // Layout passes lay out only what changed (and what depends on it); false lays out every
    // tree on every pass, for tests and measurements.
    bool incrementalLayout = true;
};

class UiSystem {
public:
    explicit UiSystem(Engine& engine, UiConfig config = {});
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* instance();

    // Whether a touch (by finger id) or the mouse (kMousePointerId) is over an element.
    bool isPointerOverElement(int pointerId) const;
    bool isPointerOverElement() const { return isPointerOverElement(kMousePointerId); }
    // Every raycast target under a screen point, topmost first.
    void raycastAll(Vec2 screenPos, std::vector<UiHit>& out) const;
    SceneObject* topmostAt(Vec2 screenPos) const;

    // The renderer's font measure (not owned); null goes back to the built-in approximation.
    void setTextMeasurer(const UiTextMeasurer* measurer) { measurer_ = measurer; }
    const UiTextMeasurer& textMeasurer() const;
    // This frame's draw list, built on the first call in a frame.
    const UiDrawList& drawList();
    void buildDrawList(UiDrawList& out) const;

    // A layout pass (the engine runs one at the frame start and in the UI layout phase). It is
    // skipped when nothing it depends on changed since the last one: the screen, the
    // canvases' and grids' settings, the elements' settings and Transforms, what is active.
    void layout();
    // Passes that did run, for tests and benchmarks.
    long layoutPasses() const { return layoutPasses_; }
    // Of those, the ones that laid out every tree.
    long fullLayoutPasses() const { return fullLayoutPasses_; }
    const UiConfig& config() const { return config_; }
    float dragThresholdPixels(const SceneObject* pressed) const;

    // Engine side.
    void frameBegin();
    void frameLayout(float realDelta);

private:
    struct PointerState {
        Ref<SceneObject> press;  // receives press and release
        Ref<SceneObject> click;  // the clickable element pressed
        Ref<SceneObject> drag;   // receives the drag, if one starts
        Vec2 pressPosition{0};
        Vec2 lastPosition{0};
        float threshold = 10;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    enum class PointerStep { Press, Move, Release, Cancel };
    void processPointers();
    void pointerStep(int id, PointerStep step, Vec2 pos);
    bool overAt(int pointerId, long frame, Vec2 pos) const;

    Engine* engine_;
    HookHandle hooks_[2];
    UiConfig config_;
    const UiTextMeasurer* measurer_ = nullptr;
    std::map<int, PointerState> pointers_;
    mutable std::map<int, bool> overNow_;               // this frame, by pointer
    std::map<std::pair<int, long>, bool> overAtFrame_;  // at presses and releases, for ticks
    long processedFrame_ = -1;
    // What the last layout pass saw; equal inputs and no element moved: nothing to do.
    struct LayoutInputs {
        std::uint64_t changes = 0;
        int screenW = 0, screenH = 0;
        std::uint64_t settings = 0;  // canvases' and grids' fields
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs layoutInputs() const;
    void layoutChanged();
    LayoutInputs laidOut_;
    std::uint64_t laidStructure_ = 0, laidHierarchy_ = 0, laidCells_ = 0, laidCanvasSizes_ = 0;
    std::vector<std::pair<const Canvas*, std::uint64_t>> laidRoots_;  // root canvases and their Transforms
    bool hasLaidOut_ = false;
    long layoutPasses_ = 0, fullLayoutPasses_ = 0;
    mutable std::vector<Canvas*> canvases_;  // scratch lists
    std::vector<Canvas*> roots_;
    std::vector<RectTransform*> changed_;
    std::vector<SceneObject*> candidates_, gridObjects_;
    std::vector<SceneObject*> changedRoots_;  // the subtrees the last pass laid out, none if all
    // Hit tests of this frame's pointers, kept while no layout pass ran (a pass runs for any
    // change in the UI): a resting mouse or a finger held still is not tested again.
    bool overCached(Vec2 p) const;
    mutable std::vector<std::pair<Vec2, bool>> hoverCache_;
    mutable long hoverPass_ = -1;  // the layout pass the cache was filled after
    // With no touch and no mouse button down, the mouse is tested when first asked about.
    bool restingMouse_ = false;
    Vec2 restingMouseAt_{0};
    UiDrawList drawList_;
    long drawListFrame_ = -1;
};

// Game-side shorthands; false and empty when there is no UI system.
class Ui {
public:
    static bool isPointerOverElement(int fingerId);
    static bool isPointerOverElement();
    static void raycastAll(Vec2 screenPos, std::vector<UiHit>& out);
};

}  // namespace puff
