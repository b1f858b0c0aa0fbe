// A button: a click (press and release on it without a drag) raises onClick, whose
// listeners are authored in data or added by code. A button that is not interactable looks
// greyed and ignores clicks.
#pragma once
#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace puff {

class Button final : public Selectable, public UiClickHandler {
    PUFF_TYPE(Button)
public:
    static void describe(Schema<Button>& s);

    Event onClick;

    void onPointerClick(const PointerEvent& e) override;
    // Clicks it as a tap would (nothing when it cannot be used).
    void click();
};

}  // namespace puff
