/*
 * Moves a scroll bar's value towards evenly spaced page positions. A released drag goes through
 * ControllSwipe, which either turns a page like the buttons do or starts GoAnotherPages to settle
 * on the nearest one. Both routines write the same bar value, so the running one is stopped before
 * another starts. The page table must exist first, which is why the entry points call prepare.
 */
#include "game/shop/ScroolHelper.h"

#include <cmath>

#include "platform/core/value_type.h"
#include "platform/ui/button.h"
#include "platform/ui/scrollbar.h"

namespace UI {

PUFF_DEFINE(ScroolHelper, puff::Behaviour)

void ScroolHelper::describe(puff::Schema<ScroolHelper>& s) {
    s.field("_Scroolbar", &ScroolHelper::_Scroolbar)
        .field("SpeedMoveNext", &ScroolHelper::SpeedMoveNext)
        .field("Content", &ScroolHelper::Content)
        .field("nextButton", &ScroolHelper::nextButton)
        .field("backButton", &ScroolHelper::backButton)
        .op("ClickNext", &ScroolHelper::ClickNext)
        .op("ClickBackword", &ScroolHelper::ClickBackword);
}

// The pages are in place when the screen is made, so the table is built at start (and
// again on the first input if the content was filled later), never left unbuilt by a drag
// that came early.
bool ScroolHelper::prepare() {
    // Once built, the table is kept, even if the content's children change later.
    if (pagesNum >= 2 && static_cast<int>(pos.size()) == pagesNum) return true;
    const int n = Content ? static_cast<int>(Content->transform().children().size()) : 0;
    if (n < 2) return false;
    // Three pages give a distance of 0.5 and positions 0, 0.5 and 1. The check above keeps the
    // divisor from being zero.
    distance = 1.0f / static_cast<float>(n - 1);
    pos.resize(n);
    for (int i = 0; i < n; ++i) pos[i] = distance * static_cast<float>(i);
    pagesNum = n;
    return true;
}

puff::Scrollbar* ScroolHelper::bar() const { return _Scroolbar ? _Scroolbar->get<puff::Scrollbar>() : nullptr; }

float ScroolHelper::value() const {
    const puff::Scrollbar* b = bar();
    return b ? b->value() : 0.0f;
}

void ScroolHelper::setValue(float v) {
    if (puff::Scrollbar* b = bar()) b->setValue(v);
}

void ScroolHelper::onBeginDrag(const puff::PointerEvent& e) {
    scrol_pos = value();
    StartPosition = e.position;
    CurentPosMouse = e.position;
    // A page still settling would otherwise pull the bar against the finger.
    stopAllRoutines();
}

void ScroolHelper::onDrag(const puff::PointerEvent& e) { CurentPosMouse = e.position; }

void ScroolHelper::onEndDrag(const puff::PointerEvent& e) {
    scrol_pos = value();
    stopAllRoutines();
    ControllSwipe(e.position);
}

void ScroolHelper::ControllSwipe(puff::Vec2 pointerNow) {
    if (!prepare()) return;
    // CurentPosMouse holds the last drag event's position, so this measures only the final jump
    // before release, not the whole drag. More than 10 counts as a swipe, and a move to the right
    // goes back a page.
    if (glm::distance(pointerNow, CurentPosMouse) > 10) {
        if (pointerNow.x - CurentPosMouse.x > 0) ClickBackword();
        else ClickNext();
        return;
    }
    startRoutine(GoAnotherPages());
}

void ScroolHelper::ClickNext() {
    if (!prepare()) return;
    UpdatePageButtons(curentPage + 1);
    stopAllRoutines();
    // curentPage changes only on arrival, so a second press during the move heads for the same
    // page again.
    if (curentPage + 1 < pagesNum) startRoutine(GoAnotherPage(curentPage + 1));
}

void ScroolHelper::ClickBackword() {
    if (!prepare()) return;
    UpdatePageButtons(curentPage - 1);
    stopAllRoutines();
    if (curentPage - 1 >= 0) startRoutine(GoAnotherPage(curentPage - 1));
}

void ScroolHelper::UpdatePageButtons(int goPages) {
    // Takes the page being moved to, not the current one. With three pages, going to page 2
    // disables next, since 2 < 2 fails, and leaves back enabled.
    if (nextButton)
        if (auto* b = nextButton->get<puff::Button>()) b->setInteractable(goPages < pagesNum - 1);
    if (backButton)
        if (auto* b = backButton->get<puff::Button>()) b->setInteractable(goPages > 0);
}

puff::Routine ScroolHelper::GoAnotherPages() {
    for (;;) {
        for (int i = 0; i < pagesNum; ++i) {
            // scrol_pos stays as it was at release, so the target does not shift while the bar
            // moves. With three pages, a release at 0.6 lies between 0.25 and 0.75 and settles on
            // page 1.
            if (!(scrol_pos > pos[i] - distance * 0.5f && scrol_pos < pos[i] + distance * 0.5f)) continue;
            float v = value();
            v += (pos[i] - v) * 0.1f;
            setValue(v);
            if (i != curentPage) {
                // Listeners run here while curentPage still holds the old page; GoAnotherPage
                // updates it first.
                if (PageChanged.hasListeners()) PageChanged.raise(i);
                curentPage = i;
            }
            if (std::abs(v - pos[i]) < 0.0005f) {
                setValue(pos[i]);
                co_return;
            }
        }
        co_await puff::endOfFrame();
    }
}

puff::Routine ScroolHelper::GoAnotherPage(int newPage) {
    for (;;) {
        float v = value();
        // Each frame covers a fixed share of what is left. At 0.2, a move from 0 to 0.5 passes
        // 0.1, 0.18 and 0.244, and never quite lands, so the last 0.001 is closed by a direct set.
        v += (pos[newPage] - v) * SpeedMoveNext;
        setValue(v);
        if (std::abs(v - pos[newPage]) >= 0.001f) {
            co_await puff::endOfFrame();
            continue;
        }
        setValue(pos[newPage]);
        if (curentPage != newPage) {
            curentPage = newPage;
            if (PageChanged.hasListeners()) PageChanged.raise(newPage);
        }
        co_await puff::endOfFrame();
        co_return;
    }
}

}  // namespace UI
