// A page tab of the shop: its background picture and label colour follow whether its page
// is shown.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace puff {
class Image;
class Text;
}  // namespace puff

class ButtonSelection final : public puff::Behaviour {
    PUFF_TYPE(ButtonSelection)
public:
    puff::Ref<puff::Image> Selection;  // authored
    std::string Selected;              // authored: background of the selected tab
    std::string NoSelected;            // authored: background of an unselected tab
    puff::Color NotSelectedColor{0.5f, 0.55f, 0.65f, 1};
    puff::Color SelectedColor{1, 1, 1, 1};
    puff::Ref<puff::Text> TextCC;  // authored, may be absent
    // Tints of the background for the two pictures (plain panels have no picture to swap).
    puff::Color SelectedTint{1, 1, 1, 1};
    puff::Color NoSelectedTint{1, 1, 1, 1};

    void SetSelected(bool isSelect);
    bool IsSelected() const { return selected_; }

    static void describe(puff::Schema<ButtonSelection>& s);

private:
    bool selected_ = false;
};
