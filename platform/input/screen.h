// The window's size in pixels, as game code asks for it (the top band of the start-press
// rule, the UI canvases). Read from the input system; 720x1280 when there is none.
#pragma once

namespace puff {

class Screen {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;
    static int width();
    static int height();
};

}  // namespace puff
