// The pointer event system: presses, clicks and drags from this frame's touches and mouse.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace puff {

namespace {
// Presses and releases older than this many frames are no longer asked about.
constexpr long kOverHistoryFrames = 600;

// The object at or above `from` with an enabled, active component implementing I.
template <class I>
SceneObject* handlerAbove(SceneObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        SceneObject& o = t->object();
        for (auto& c : o.components())
            if (componentAs<I>(c.get()) && c->isActiveAndEnabled()) return &o;
    }
    return nullptr;
}

// Calls every enabled handler I on the object; handlers may change the tree meanwhile.
template <class I, class F>
void deliver(const Ref<SceneObject>& target, F&& call) {
    SceneObject* o = target.get();
    if (!o) return;
    std::vector<Ref<Component>> handlers;
    for (auto& c : o->components())
        if (componentAs<I>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) call(*componentAs<I>(c));
}
}  // namespace

float UiSystem::dragThresholdPixels(const SceneObject* pressed) const {
    float scale = 1;
    if (pressed)
        if (const Canvas* c = pressed->getInParent<Canvas>()) scale = c->scaleFactor();
    return std::max(config_.dragThreshold * scale, 1.0f);
}

void UiSystem::processPointers() {
    const long frame = Time::frameCount();
    processedFrame_ = frame;
    overNow_.clear();
    std::erase_if(overAtFrame_, [frame](const auto& e) { return e.first.second < frame - kOverHistoryFrames; });
    Input* in = Input::instance();
    if (!in) return;

    struct Step {
        int id;
        PointerStep step;
        Vec2 pos;
    };
    std::vector<Step> steps;
    for (const Touch& t : in->frameTouches()) {
        PointerStep s = PointerStep::Move;
        if (t.phase == TouchPhase::Began) s = PointerStep::Press;
        else if (t.phase == TouchPhase::Ended) s = PointerStep::Release;
        else if (t.phase == TouchPhase::Canceled) s = PointerStep::Cancel;
        steps.push_back({t.fingerId, s, t.position});
    }
    const MouseState& m = in->frameMouse();
    // Button 0 made by the first touch is that touch, already handled above.
    if (!m.fromTouch) {
        if (m.down[0]) steps.push_back({kMousePointerId, PointerStep::Press, m.position});
        else if (m.up[0]) steps.push_back({kMousePointerId, PointerStep::Release, m.position});
        else if (m.held[0]) steps.push_back({kMousePointerId, PointerStep::Move, m.position});
    }

    // What lies under each pointer is fixed before any handler can change the screen.
    for (const Step& s : steps) {
        const bool over = overCached(s.pos);
        overNow_[s.id] = over;
        if (s.step != PointerStep::Move) overAtFrame_[{s.id, frame}] = over;
    }
    restingMouse_ = steps.empty() && !m.down[0] && !m.up[0];
    restingMouseAt_ = m.position;
    if (!restingMouse_ && !overNow_.count(kMousePointerId)) overNow_[kMousePointerId] = overCached(m.position);
    if (m.down[0] || m.up[0]) overAtFrame_[{kMousePointerId, frame}] = overNow_[kMousePointerId];

    for (const Step& s : steps) pointerStep(s.id, s.step, s.pos);

    // A pointer that vanished without a release (the mouse taken by a touch) is cancelled.
    std::vector<int> lost;
    for (auto& [id, st] : pointers_) {
        const bool present = std::any_of(steps.begin(), steps.end(), [id = id](const Step& s) { return s.id == id; });
        if (!present) lost.push_back(id);
    }
    for (int id : lost) pointerStep(id, PointerStep::Cancel, pointers_[id].lastPosition);
}

bool UiSystem::overCached(Vec2 p) const {
    if (hoverPass_ != layoutPasses_) {
        hoverCache_.clear();
        hoverPass_ = layoutPasses_;
    }
    for (const auto& [at, over] : hoverCache_)
        if (at == p) return over;
    const bool over = topmostAt(p) != nullptr;
    if (hoverCache_.size() < 16) hoverCache_.emplace_back(p, over);
    return over;
}

void UiSystem::pointerStep(int id, PointerStep step, Vec2 pos) {
    if (step == PointerStep::Press) {
        if (pointers_.count(id)) pointerStep(id, PointerStep::Cancel, pointers_[id].lastPosition);
        SceneObject* hit = topmostAt(pos);
        PointerState st;
        st.press = Ref<SceneObject>(handlerAbove<UiPressHandler>(hit));
        st.click = Ref<SceneObject>(handlerAbove<UiClickHandler>(hit));
        st.drag = Ref<SceneObject>(handlerAbove<UiDragHandler>(hit));
        st.pressPosition = st.lastPosition = pos;
        st.threshold = dragThresholdPixels(hit);
        pointers_[id] = st;
        const PointerEvent e{id, pos, Vec2(0), pos};
        deliver<UiPressHandler>(st.press, [&](UiPressHandler& h) { h.onPointerDown(e); });
        return;
    }
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& st = it->second;

    if (step == PointerStep::Move) {
        if (!st.dragging && st.drag && glm::length(pos - st.pressPosition) >= st.threshold) {
            st.dragging = true;
            st.eligibleForClick = false;
            // The press ends where the drag takes over (unless the same element has both).
            if (st.press.get() != st.drag.get()) {
                const PointerEvent up{id, pos, Vec2(0), st.pressPosition};
                deliver<UiPressHandler>(st.press, [&](UiPressHandler& h) { h.onPointerUp(up); });
                st.press = nullptr;
            }
            const PointerEvent begin{id, pos, pos - st.pressPosition, st.pressPosition};
            deliver<UiDragHandler>(st.drag, [&](UiDragHandler& h) { h.onBeginDrag(begin); });
        }
        if (st.dragging && pos != st.lastPosition) {
            const PointerEvent e{id, pos, pos - st.lastPosition, st.pressPosition};
            st.lastPosition = pos;
            deliver<UiDragHandler>(st.drag, [&](UiDragHandler& h) { h.onDrag(e); });
            return;
        }
        st.lastPosition = pos;
        return;
    }

    // Release or cancel: the state goes first, so handlers see the pointer free.
    const PointerState done = st;
    pointers_.erase(it);
    const PointerEvent e{id, pos, pos - done.lastPosition, done.pressPosition};
    deliver<UiPressHandler>(done.press, [&](UiPressHandler& h) { h.onPointerUp(e); });
    if (done.dragging) {
        deliver<UiDragHandler>(done.drag, [&](UiDragHandler& h) { h.onEndDrag(e); });
        return;
    }
    if (step != PointerStep::Release || !done.eligibleForClick || !done.click) return;
    SceneObject* under = handlerAbove<UiClickHandler>(topmostAt(pos));
    if (under && under == done.click.get())
        deliver<UiClickHandler>(done.click, [&](UiClickHandler& h) { h.onPointerClick(e); });
}

}  // namespace puff
