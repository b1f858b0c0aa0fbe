/*
 * Hands the static type descriptors of the UI components to TypeRegistry in a single call, which
 * has to run before data files can refer to these types by name.
 */
#include "platform/ui/ui_register.h"

#include "platform/core/schema.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace puff {

// A new component type needs its own line here. The bases Graphic and Selectable are not added
// themselves.
void registerUiTypes() {
    TypeRegistry::add(RectTransform::staticType());
    TypeRegistry::add(Canvas::staticType());
    TypeRegistry::add(Image::staticType());
    TypeRegistry::add(Text::staticType());
    TypeRegistry::add(Button::staticType());
    TypeRegistry::add(Toggle::staticType());
    TypeRegistry::add(ScrollRect::staticType());
    TypeRegistry::add(Scrollbar::staticType());
    TypeRegistry::add(GridLayout::staticType());
    TypeRegistry::add(RectMask::staticType());
}

}  // namespace puff
