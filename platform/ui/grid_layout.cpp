/*
 * Lays out cells and keeps the list of enabled grids. arrange gathers the active children that
 * have a RectTransform, takes the column count, sizes the whole block, aligns it in the padded
 * room and then writes each cell's anchors, size and position. The enabled list feeds
 * cellsSignature, which lets a caller notice changed children by comparing two values.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/value_type.h"
#include "platform/ui/rect_transform.h"

namespace puff {

PUFF_DEFINE(GridLayout, Component)

namespace {
// Never freed: grids kept in templates until the process exits leave it in their destructors.
std::vector<GridLayout*>& g_grids = *new std::vector<GridLayout*>;
}  // namespace

const std::vector<GridLayout*>& GridLayout::enabledGrids() { return g_grids; }

std::uint64_t GridLayout::cellsSignature() {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (const GridLayout* g : g_grids) {
        // Addresses serve only as identities, and mixing them in sequence makes a reordering of
        // children change the result as well.
        mix(reinterpret_cast<std::uintptr_t>(g));
        for (const Transform* ch : g->transform().children()) {
            mix(reinterpret_cast<std::uintptr_t>(ch));
            mix(ch->object().activeSelf() ? 1 : 2);
            const RectTransform* rt = ch->object().get<RectTransform>();
            mix(reinterpret_cast<std::uintptr_t>(rt));
            // The grid places a cell whose rect is switched off too, and moves of such a
            // cell are not followed by the elements' own change tracking.
            if (rt && !rt->enabled()) mix(ch->version());
        }
    }
    return h;
}

GridLayout::~GridLayout() { std::erase(g_grids, this); }

void GridLayout::onEnable() {
    // The search keeps a grid from being listed twice.
    if (std::find(g_grids.begin(), g_grids.end(), this) == g_grids.end()) g_grids.push_back(this);
    RectTransform::invalidateRects();
}

void GridLayout::onDisable() {
    std::erase(g_grids, this);
    RectTransform::invalidateRects();
}

void GridLayout::describe(Schema<GridLayout>& s) {
    s.field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("columns", &GridLayout::columns)
        .field("padding", &GridLayout::padding)
        .field("childAlignment", &GridLayout::childAlignment);
}

int GridLayout::columnCount() const {
    if (columns > 0) return columns;
    const RectTransform* rt = object().get<RectTransform>();
    const float width = (rt ? rt->rect().size.x : 0.0f) - padding.x - padding.y;
    const float step = cellSize.x + spacing.x;
    // A zero, negative or NaN step cannot be divided by, so the grid falls back to one column.
    if (!(step > 0)) return 1;
    // The last column needs no gap after it, hence the added spacing: width 320 with cells of 100
    // and gaps of 10 gives 330 / 110, so 3 columns. The small term keeps an exact fit from
    // rounding down to one fewer.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x) / step + 1e-4f)));
}

void GridLayout::arrange() {
    const RectTransform* self = object().get<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> cells;
    for (Transform* ch : transform().children())
        if (ch->object().activeSelf())
            if (auto* rt = ch->object().get<RectTransform>()) cells.push_back(rt);
    if (cells.empty()) return;

    // At least 1, since there are cells and columnCount never returns less, so the divisions by
    // cols are valid.
    const int cols = std::min(columnCount(), static_cast<int>(cells.size()));
    // Rounds up: 7 cells in 3 columns give 9 / 3, so 3 rows.
    const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    const Vec2 block(static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                     static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
    const Vec2 room = self->rect().size - Vec2(padding.x + padding.y, padding.z + padding.w);
    const Vec2 f = anchorFactors(childAlignment);
    const float left = padding.x + (room.x - block.x) * f.x;
    // Measured downwards from the top edge, so the vertical factor is turned round.
    const float top = padding.z + (room.y - block.y) * (1.0f - f.y);

    for (std::size_t i = 0; i < cells.size(); ++i) {
        RectTransform* c = cells[i];
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        const Vec2 cellTopLeft(left + static_cast<float>(col) * (cellSize.x + spacing.x),
                               -(top + static_cast<float>(row) * (cellSize.y + spacing.y)));
        const Vec2 pivot = c->pivot();
        // Moves from the cell's corner to its pivot: a 100 by 100 cell with a centred pivot lands
        // 50 right and 50 down.
        const Vec2 at(cellTopLeft.x + cellSize.x * pivot.x, cellTopLeft.y - cellSize.y * (1.0f - pivot.y));
        // setAnchors drops cached rectangles even when given equal values, so a settled cell skips
        // it. setSizeDelta makes that check itself.
        if (c->anchorMin() != Vec2(0, 1) || c->anchorMax() != Vec2(0, 1)) c->setAnchors(Vec2(0, 1), Vec2(0, 1));
        c->setSizeDelta(cellSize);
        // anchoredPosition first takes in any move made through the Transform, so a displaced cell
        // is put back.
        if (c->anchoredPosition() != at) c->setAnchoredPosition(at);
    }
}

}  // namespace puff
