// A vibration toggle drawn with two pictures: the button's image shows the "on" picture while
// vibration is on and the "off" one otherwise; a click flips the stored setting.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace puff {
class Image;
}

class VibrationButton final : public puff::Behaviour {
    PUFF_TYPE(VibrationButton)
public:
    puff::Ref<puff::Image> img;  // authored
    std::string OnSprite;        // authored sprite names
    std::string OffSprtie;

    void Refresh();
    void Click();

    static void describe(puff::Schema<VibrationButton>& s);

protected:
    void onStart() override;
};
