// Turns a horizontal scroll view whose content holds one child per page into a paged view:
// a quick swipe turns exactly one page, a slow drag snaps to the nearest page, and the next
// and back buttons turn one page and are greyed out at the ends. Works on the scroll bar's
// value: 0 at the first page, 1 at the last. Needs at least two pages; with fewer it ignores
// drags and buttons.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/signal.h"
#include "platform/ui/ui_types.h"

namespace puff {
class Scrollbar;
}

namespace UI {

class ScroolHelper final : public puff::Behaviour, public puff::UiDragHandler {
    PUFF_TYPE(ScroolHelper)
public:
    using OnChangeDeleg = puff::Signal<int /*page*/>;

    puff::Ref<puff::SceneObject> _Scroolbar;  // authored
    float scrol_pos = 0;
    std::vector<float> pos;
    int curentPage = 0;
    float distance = 0;
    float SpeedMoveNext = 0.2f;
    OnChangeDeleg PageChanged;
    puff::Ref<puff::SceneObject> Content;  // authored
    puff::Vec2 StartPosition{0};
    puff::Vec2 CurentPosMouse{0};
    puff::Ref<puff::SceneObject> nextButton;  // authored, may be absent
    puff::Ref<puff::SceneObject> backButton;  // authored, may be absent
    int pagesNum = 0;

    void onBeginDrag(const puff::PointerEvent& e) override;
    void onDrag(const puff::PointerEvent& e) override;
    void onEndDrag(const puff::PointerEvent& e) override;
    void ControllSwipe(puff::Vec2 pointerNow);
    void ClickNext();
    void ClickBackword();
    void UpdatePageButtons(int goPages);

    float value() const;

    static void describe(puff::Schema<ScroolHelper>& s);

protected:
    void onStart() override { prepare(); }

private:
    // Builds the page table from the content's children; false with fewer than two.
    bool prepare();
    void setValue(float v);
    puff::Routine GoAnotherPages();
    puff::Routine GoAnotherPage(int newPage);
    puff::Scrollbar* bar() const;
};

}  // namespace UI
