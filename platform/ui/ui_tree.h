// Walking the widget trees in drawing order (canvases by sort order, then depth first),
// shared by the draw pass and the hit tests. Used inside platform/ui only.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace puff::ui_detail {

struct UiRoot {
    SceneObject* object;
    Canvas* canvas;
};

// Root canvases and nested ones that draw at their own sort order, in drawing order.
std::vector<UiRoot> drawRoots();

struct WalkState {
    UiRect clip;            // screen pixels, y up
    float visualScale = 1;  // pressed buttons, for drawing only
    Vec2 visualOffset{0};
    bool raycastable = true;  // under canvases that take part in hit tests
};

// What a root starts with: the screen as clip, narrowed by masks above it.
WalkState rootState(const UiRoot& root);

// Visits every active object under `o` in drawing order. visit(obj, state) returns false to
// skip the object's children. Nested canvases that draw at their own order are skipped.
template <class Visit>
void walk(SceneObject& o, WalkState st, bool isRoot, bool visual, Visit& visit) {
    if (!o.activeInHierarchy() || o.destroying()) return;
    // The first canvas, mask and rect of the object, from one look at each component's type
    // (all three types are final): every active UI object is walked, often several times a frame.
    static const TypeInfo& canvasType = Canvas::staticType();
    static const TypeInfo& maskType = RectMask::staticType();
    static const TypeInfo& rectType = RectTransform::staticType();
    Canvas* c = nullptr;
    RectMask* m = nullptr;
    RectTransform* rect = nullptr;
    for (auto& comp : o.components()) {
        Component* p = comp.get();
        if (!p) continue;
        const TypeInfo* t = &p->typeInfo();
        if (t == &canvasType) {
            if (!c) c = static_cast<Canvas*>(p);
        } else if (t == &maskType) {
            if (!m) m = static_cast<RectMask*>(p);
        } else if (t == &rectType) {
            if (!rect) rect = static_cast<RectTransform*>(p);
        }
    }
    if (c && c->isActiveAndEnabled()) {
        if (!isRoot && c->overrideSorting) return;
        if (!c->blocksRaycasts) st.raycastable = false;
    }
    if (m && m->isActiveAndEnabled())
        if (auto* rt = rect) {
            UiRect r = rt->screenRect();
            if (visual) r = {r.min * st.visualScale + st.visualOffset, r.size * st.visualScale};
            st.clip = st.clip.intersect(r);
        }
    if (visual)
        for (auto& comp : o.components())
            if (auto* s = componentAs<Selectable>(comp.get())) {
                const float k = s->visualScale();
                if (k == 1.0f) continue;
                const Vec2 pivot(o.transform().position());
                st.visualOffset = pivot * (1.0f - k) * st.visualScale + st.visualOffset;
                st.visualScale *= k;
            }
    if (!visit(o, st)) return;
    // Visits only read the tree (drawing, hit tests), so the children can be walked in place.
    const auto& children = o.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) walk(children[i]->object(), st, false, visual, visit);
}

}  // namespace puff::ui_detail
