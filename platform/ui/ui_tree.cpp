/*
 * Gives a tree walk its starting points: the enabled canvases that draw on their own, sorted back
 * to front, and the clip and raycast state each takes over from its ancestors.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/input/screen.h"

namespace puff::ui_detail {

std::vector<UiRoot> drawRoots() {
    std::vector<UiRoot> roots;
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->isRootCanvas() || c->overrideSorting) roots.push_back({&c->object(), c});
    // Equal sort orders fall back to creation order, because std::sort may leave equal elements in
    // any order.
    std::sort(roots.begin(), roots.end(), [](const UiRoot& a, const UiRoot& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.canvas->creationOrder() < b.canvas->creationOrder();
    });
    return roots;
}

WalkState rootState(const UiRoot& root) {
    WalkState st;
    st.clip = {Vec2(0), Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
    // Starts at the parent: walk() applies the root's own mask and canvas settings itself.
    for (const Transform* t = root.object->transform().parent(); t; t = t->parent()) {
        const SceneObject& o = t->object();
        if (auto* m = o.get<RectMask>(); m && m->isActiveAndEnabled())
            if (auto* rt = o.get<RectTransform>()) st.clip = st.clip.intersect(rt->screenRect());
        if (auto* c = o.get<Canvas>(); c && c->isActiveAndEnabled() && !c->blocksRaycasts) st.raycastable = false;
    }
    return st;
}

}  // namespace puff::ui_detail
