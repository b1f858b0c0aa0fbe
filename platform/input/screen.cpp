/*
 * Looks up the live Input on every call and caches nothing, so a resize shows through.
 */
#include "platform/input/screen.h"

#include "platform/input/input.h"

namespace puff {

int Screen::width() { return Input::instance() ? Input::instance()->screenWidth() : kDefaultWidth; }
int Screen::height() { return Input::instance() ? Input::instance()->screenHeight() : kDefaultHeight; }

}  // namespace puff
