// The mark of a fixed agent on the map: a white square in the middle of its cell, half
// the cell's smaller side (at least one pixel), so that the cell's own colour still
// shows around it. White is no strategy's colour, and the map's background is black.
// Drawn over a map that DrawMap or DrawRecordedMap drew; cells without pixels of their
// own (worlds wider or taller than the box) are not marked.
#pragma once

#include "model/world.h"
#include "platform/canvas.h"
#include "view/strategy_map.h"

#include <cstdint>
#include <span>

namespace view {

// Marks the cell of column x, row y, where it is shown.
void MarkFixedCell(platform::Canvas& canvas, const MapLayout& layout, int x, int y);

// Marks every agent whose byte of mask (agent order, N bytes or empty for none) is
// non-zero.
void MarkFixedCells(platform::Canvas& canvas, const model::World& world, std::span<const std::uint8_t> mask);

}  // namespace view
