#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_draw_emitter.h"
#include "platform/ui/ui_tree.h"

namespace puff {

namespace {
UiSystem* g_ui = nullptr;

// The first rect, canvas and grid of an object (as get<> would find them), from one look at
// each component's type: this runs for every UI object a pass lays out.
struct LayoutParts {
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    GridLayout* grid = nullptr;
};
LayoutParts layoutParts(const SceneObject& o) {
    static const TypeInfo& rectType = RectTransform::staticType();
    static const TypeInfo& canvasType = Canvas::staticType();
    static const TypeInfo& gridType = GridLayout::staticType();
    LayoutParts parts;
    for (auto& comp : o.components()) {
        Component* p = comp.get();
        if (!p) continue;
        const TypeInfo* t = &p->typeInfo();
        if (t == &rectType) {
            if (!parts.rt) parts.rt = static_cast<RectTransform*>(p);
        } else if (t == &canvasType) {
            if (!parts.canvas) parts.canvas = static_cast<Canvas*>(p);
        } else if (t == &gridType) {
            if (!parts.grid) parts.grid = static_cast<GridLayout*>(p);
        }
    }
    return parts;
}

void layoutTree(SceneObject& o) {
    if (!o.activeInHierarchy() || o.destroying()) return;
    const LayoutParts parts = layoutParts(o);
    if (parts.rt && parts.rt->isActiveAndEnabled()) parts.rt->applyLayout();
    else if (parts.canvas) parts.canvas->placeOnScreen();
    if (parts.grid && parts.grid->isActiveAndEnabled()) parts.grid->arrange();
    for (Transform* ch : o.transform().children()) layoutTree(ch->object());
}

}  // namespace

UiSystem::UiSystem(Engine& engine, UiConfig config) : engine_(&engine), config_(config) {
    hooks_[0] = engine.addHook(Phase::FrameBegin, [this](float) { frameBegin(); });
    hooks_[1] = engine.addHook(Phase::UiLayout, [this](float dt) { frameLayout(dt); });
    g_ui = this;
}

UiSystem::~UiSystem() {
    if (g_ui == this) g_ui = nullptr;
}

UiSystem* UiSystem::instance() { return g_ui; }

const UiTextMeasurer& UiSystem::textMeasurer() const {
    return measurer_ ? *measurer_ : ApproximateTextMeasurer::shared();
}

namespace {
std::uint64_t mix(std::uint64_t h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 0x100000001b3ull;
}
std::uint64_t mix(std::uint64_t h, int v) { return (h ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ull; }
}  // namespace

UiSystem::LayoutInputs UiSystem::layoutInputs() const {
    LayoutInputs in;
    in.changes = RectTransform::changeCount();
    in.screenW = Screen::width();
    in.screenH = Screen::height();
    // Canvas and grid settings are plain fields that game code may set at any time.
    std::uint64_t h = 0xcbf29ce484222325ull;
    Canvas::enabledCanvases(canvases_);
    for (Canvas* c : canvases_) {
        h = mix(mix(mix(h, c->referenceResolution.x), c->referenceResolution.y), c->matchWidthOrHeight);
        h = mix(mix(mix(h, c->sortOrder), c->overrideSorting ? 1 : 0), c->blocksRaycasts ? 1 : 0);
    }
    for (GridLayout* g : GridLayout::enabledGrids()) {
        h = mix(mix(mix(mix(h, g->cellSize.x), g->cellSize.y), g->spacing.x), g->spacing.y);
        h = mix(mix(mix(h, g->columns), static_cast<int>(g->childAlignment)), g->padding.x);
        h = mix(mix(mix(h, g->padding.y), g->padding.z), g->padding.w);
    }
    in.settings = h;
    return in;
}

void UiSystem::layout() {
    const LayoutInputs in = layoutInputs();
    if (hasLaidOut_ && in == laidOut_ && !RectTransform::anyMovedSinceLayout()) return;
    const std::uint64_t structure = RectTransform::structureCount();
    const std::uint64_t hierarchy = Transform::hierarchyVersion();
    const std::uint64_t cells = GridLayout::cellsSignature();
    const std::uint64_t canvasSizes = Canvas::sizeSettingsSignature();
    std::vector<Canvas*>& roots = roots_;
    roots.clear();
    for (Canvas* c : canvases_)  // as layoutInputs found them
        if (c->isRootCanvas()) roots.push_back(c);
    bool full = !config_.incrementalLayout || !hasLaidOut_ || in.screenW != laidOut_.screenW ||
                in.screenH != laidOut_.screenH || in.settings != laidOut_.settings || structure != laidStructure_ ||
                hierarchy != laidHierarchy_ || cells != laidCells_ || canvasSizes != laidCanvasSizes_ ||
                roots.size() != laidRoots_.size();
    for (std::size_t i = 0; !full && i < roots.size(); ++i)
        full = laidRoots_[i].first != roots[i] || laidRoots_[i].second != roots[i]->transform().version();
    if (full) {
        changedRoots_.clear();
        RectTransform::invalidateHitTests();  // rectangles are measured again after a full pass
        for (Canvas* c : roots) layoutTree(c->object());
        ++fullLayoutPasses_;
    } else {
        // Only what changed is laid out (see layoutChanged); this must leave every element
        // where a pass over the whole trees would.
        changed_.clear();
        RectTransform::changedSinceLayout(changed_);
        layoutChanged();
    }
    // What the pass itself moved is laid out: the next pass only runs for new changes.
    RectTransform::markLaidOut();
    laidOut_ = layoutInputs();
    laidStructure_ = structure;
    laidHierarchy_ = hierarchy;
    laidCells_ = GridLayout::cellsSignature();
    laidCanvasSizes_ = canvasSizes;
    laidRoots_.clear();
    for (Canvas* c : roots) laidRoots_.emplace_back(c, c->transform().version());
    hasLaidOut_ = true;
    ++layoutPasses_;
}

// An element's place depends on its own settings and Transform and on its parent's
// rectangle; a grid's cells also on the grid's rectangle and on the cells themselves. So with
// the screen, the canvases and grids, what is active and what hangs where all as they were,
// the subtrees of the elements that moved or changed their settings are what a full pass
// would change (with the grid above, when the element is a grid's cell). They do not overlap
// and none reads another, so each is laid out as the full pass would lay it out. Subtrees
// that no root canvas's pass would reach are left as it would leave them.
void UiSystem::layoutChanged() {
    // Objects with an enabled grid (few), to find a changed cell's grid without a look at
    // every parent's components.
    gridObjects_.clear();
    for (GridLayout* g : GridLayout::enabledGrids()) gridObjects_.push_back(&g->object());
    std::sort(gridObjects_.begin(), gridObjects_.end());
    candidates_.clear();
    for (RectTransform* rt : changed_) {
        SceneObject* o = &rt->object();
        if (Transform* p = o->transform().parent())
            if (std::binary_search(gridObjects_.begin(), gridObjects_.end(), &p->object()))
                if (GridLayout* g = layoutParts(p->object()).grid; g && g->isActiveAndEnabled()) o = &p->object();
        candidates_.push_back(o);
    }
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    // Under no enabled root canvas (an object with one has no canvas above it, so it is the
    // topmost with a canvas), or at or below an object being destroyed: no pass lays it out.
    std::size_t kept = 0;
    for (SceneObject* o : candidates_) {
        bool dying = false, covered = false;
        for (const Transform* t = &o->transform(); t && !covered; t = t->parent()) {
            const SceneObject* a = &t->object();
            dying = dying || a->destroying();
            for (const Canvas* c : roots_) covered = covered || &c->object() == a;
        }
        if (!dying && covered && o->activeInHierarchy()) candidates_[kept++] = o;
    }
    candidates_.resize(kept);  // still in order
    // Inside another subtree that is laid out: laid out with it (a moved element's children
    // moved too, so most are found at their parent).
    changedRoots_.clear();
    for (SceneObject* o : candidates_) {
        bool inside = false;
        for (const Transform* t = o->transform().parent(); t && !inside; t = t->parent())
            inside = std::binary_search(candidates_.begin(), candidates_.end(), &t->object());
        if (!inside) changedRoots_.push_back(o);
    }
    // Unlike a full pass this keeps the measured rectangles: with the screen and the canvases
    // as they were, every change that can resize one has already dropped them.
    for (SceneObject* o : changedRoots_) layoutTree(*o);
}

void UiSystem::frameBegin() {
    // The input snapshot must come first, whichever system hooked in first.
    if (Input* in = Input::instance()) in->beginFrame();
    layout();
    for (ScrollRect* s : ScrollRect::enabledScrollRects()) s->syncScrollbars();
    processPointers();
}

void UiSystem::frameLayout(float realDelta) {
    for (ScrollRect* s : ScrollRect::enabledScrollRects()) s->updateScroll(realDelta);
    layout();
    for (ScrollRect* s : ScrollRect::enabledScrollRects()) s->syncScrollbars();
}

// ------------------------------------------------------------------------------ hit tests

void UiSystem::raycastAll(Vec2 p, std::vector<UiHit>& out) const {
    out.clear();
    int depth = 0;
    for (const ui_detail::UiRoot& root : ui_detail::drawRoots()) {
        const int sortOrder = root.canvas->sortOrder;
        auto visit = [&](SceneObject& o, const ui_detail::WalkState& st) {
            // Clips only narrow and a canvas out of hit tests takes its whole tree out: a
            // point outside this one can hit nothing below, so the walk stops here (depths
            // only order the hits, and skipping a subtree keeps the order of the rest).
            if (!st.raycastable || !st.clip.contains(p)) return false;
            for (auto& comp : o.components()) {
                auto* g = componentAs<Graphic>(comp.get());
                if (!g) continue;
                ++depth;
                if (!g->raycastTarget() || !g->isActiveAndEnabled()) continue;
                const RectTransform* rt = g->rectTransform();
                if (rt && rt->containsScreenPoint(p)) out.push_back({Ref<SceneObject>(&o), depth, sortOrder});
            }
            return true;
        };
        ui_detail::walk(*root.object, ui_detail::rootState(root), true, false, visit);
    }
    std::stable_sort(out.begin(), out.end(), [](const UiHit& a, const UiHit& b) { return a.depth > b.depth; });
}

SceneObject* UiSystem::topmostAt(Vec2 p) const {
    std::vector<UiHit> hits;
    raycastAll(p, hits);
    return hits.empty() ? nullptr : hits.front().object.get();
}

bool UiSystem::overAt(int pointerId, long frame, Vec2 pos) const {
    if (auto it = overAtFrame_.find({pointerId, frame}); it != overAtFrame_.end()) return it->second;
    if (frame == processedFrame_) {
        if (auto it = overNow_.find(pointerId); it != overNow_.end()) return it->second;
        if (pointerId == kMousePointerId && restingMouse_) return overNow_[pointerId] = overCached(restingMouseAt_);
    }
    return topmostAt(pos) != nullptr;
}

bool UiSystem::isPointerOverElement(int pointerId) const {
    const Input* in = Input::instance();
    if (!in) return false;
    const long now = Time::frameCount();
    if (pointerId == kMousePointerId) return overAt(pointerId, in->mouseEventFrame(), in->pointerPosition());
    const Touch* t = in->findTouch(pointerId);
    if (!t) return false;
    return overAt(pointerId, touchEnds(t->phase) || t->phase == TouchPhase::Began ? t->frame : now, t->position);
}

// ------------------------------------------------------------------------------ drawing

const UiDrawList& UiSystem::drawList() {
    if (drawListFrame_ != Time::frameCount()) {
        buildDrawList(drawList_);
        drawListFrame_ = Time::frameCount();
    }
    return drawList_;
}

void UiSystem::buildDrawList(UiDrawList& out) const {
    out.clear();
    out.screenSize = Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    UiDrawEmitter em;
    em.list = &out;
    em.measurer = &textMeasurer();
    em.screen = out.screenSize;
    for (const ui_detail::UiRoot& root : ui_detail::drawRoots()) {
        auto visit = [&](SceneObject& o, const ui_detail::WalkState& st) {
            if (st.clip.size.x <= 0 || st.clip.size.y <= 0) return false;
            em.clip = st.clip;
            em.visualScale = st.visualScale;
            em.visualOffset = st.visualOffset;
            em.source = &o;
            for (auto& comp : o.components())
                if (auto* g = componentAs<Graphic>(comp.get()); g && g->isActiveAndEnabled()) g->emit(em);
            return true;
        };
        ui_detail::walk(*root.object, ui_detail::rootState(root), true, true, visit);
    }
}

// ------------------------------------------------------------------------------ shorthands

bool Ui::isPointerOverElement(int fingerId) {
    return UiSystem::instance() && UiSystem::instance()->isPointerOverElement(fingerId);
}
bool Ui::isPointerOverElement() { return UiSystem::instance() && UiSystem::instance()->isPointerOverElement(); }
void Ui::raycastAll(Vec2 screenPos, std::vector<UiHit>& out) {
    out.clear();
    if (UiSystem::instance()) UiSystem::instance()->raycastAll(screenPos, out);
}

}  // namespace puff
