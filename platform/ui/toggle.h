// An on/off switch: a click flips isOn, shows or hides its check graphic and tells the
// authored listeners (onValueChanged) and the code listeners (valueChanged, with the value).
#pragma once
#include "platform/core/event.h"
#include "platform/core/signal.h"
#include "platform/ui/selectable.h"

namespace puff {

class Toggle final : public Selectable, public UiClickHandler {
    PUFF_TYPE(Toggle)
public:
    static void describe(Schema<Toggle>& s);

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    Ref<Graphic> checkGraphic;  // shown while on
    Event onValueChanged;
    Signal<bool> valueChanged;

    void onPointerClick(const PointerEvent& e) override;

protected:
    void onEnable() override;

private:
    void showCheck();
    bool isOn_ = true;
};

}  // namespace puff
