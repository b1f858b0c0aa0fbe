/*
 * Repaints a tab from one flag: SetSelected picks the sprite and tint of the background and the
 * colour of the label. The flag itself is not authored, so a tab keeps its scene look until
 * SetSelected is first called.
 */
#include "game/shop/ButtonSelection.h"

#include "platform/core/value_type.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

PUFF_DEFINE(ButtonSelection, puff::Behaviour)

void ButtonSelection::describe(puff::Schema<ButtonSelection>& s) {
    s.field("Selection", &ButtonSelection::Selection)
        .field("Selected", &ButtonSelection::Selected)
        .field("NoSelected", &ButtonSelection::NoSelected)
        .field("NotSelectedColor", &ButtonSelection::NotSelectedColor)
        .field("SelectedColor", &ButtonSelection::SelectedColor)
        .field("TextCC", &ButtonSelection::TextCC)
        .field("SelectedTint", &ButtonSelection::SelectedTint)
        .field("NoSelectedTint", &ButtonSelection::NoSelectedTint);
}

void ButtonSelection::SetSelected(bool isSelect) {
    // Stored before the widgets are looked up, so IsSelected is right even for a tab without
    // picture or label.
    selected_ = isSelect;
    if (puff::Image* img = Selection.get()) {
        img->setSprite(isSelect ? Selected : NoSelected);
        img->setColor(isSelect ? SelectedTint : NoSelectedTint);
    }
    if (puff::Text* t = TextCC.get()) t->setColor(isSelect ? SelectedColor : NotSelectedColor);
}
