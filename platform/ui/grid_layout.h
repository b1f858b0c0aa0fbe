// Places the active children of an element in a grid of equal cells, row by row from the
// top-left, on every layout pass (the children's anchors, size and position are its to set).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui_types.h"

namespace puff {

class GridLayout final : public Component {
    PUFF_TYPE(GridLayout)
public:
    static void describe(Schema<GridLayout>& s);

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int columns = 0;                                    // 0: as many as fit the width
    Vec4 padding{0, 0, 0, 0};                           // left, right, top, bottom
    TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of cells sits

    // Column count used for the current width.
    int columnCount() const;
    void arrange();
    // Every enabled grid, in no particular order.
    static const std::vector<GridLayout*>& enabledGrids();
    // Changes when what hangs under an enabled grid changes (children added, removed,
    // reordered, switched on or off, rects added or removed, cells with a switched-off rect
    // moved).
    static std::uint64_t cellsSignature();

    ~GridLayout() override;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace puff
