// The grid picture, for papers: a world's agents as blocks of Cell x Cell pixels, the
// agent of column x and row y (both 1 .., rows from the top) covering pixels
// Cell (x - 1) .. Cell x - 1 across and Cell (y - 1) .. Cell y - 1 down, all in its
// strategy's colour (StrategyColor): no ring, no border, no box around it, so the
// picture of a W x H world is W Cell x H Cell pixels whatever the world's size. The
// runner's --grid-png and Python's grid_picture draw it from the strategies in agent
// order (row by row from the top, as run::Fingerprint and a history's grids hold them).
#pragma once

#include "model/model_state.h"
#include "platform/raster.h"
#include "view/picture_files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace view {

// Cells from 1 pixel a side up to MaxGridCell, and pictures up to MaxGridPictureSide
// pixels a side (a world of 4096 x 4096 takes cells up to 4).
constexpr int MaxGridCell = 64;
constexpr int MaxGridPictureSide = 16384;

// Why a picture of a width x height world with this cell cannot be drawn (the largest
// cell that can, named), or none.
std::optional<std::string> GridPictureProblem(int width, int height, int cell);

// Draws the strategies (width x height of them, 1 .. 5; another value is black) onto
// pixels of width Cell x height Cell.
void DrawGridPicture(std::span<const std::uint8_t> strategies, int width, int height, int cell,
                     const platform::raster::Pixels& pixels);

// The picture of the strategies as PNG bytes with the run's metadata (PicturePng);
// none when encoding failed. The size must pass GridPictureProblem.
std::optional<std::string> GridPicturePng(std::span<const std::uint8_t> strategies, int width, int height, int cell,
                                          const Metadata& run);
// The same of a model's agents as they stand.
std::optional<std::string> GridPicturePng(const model::Model& m, int cell, const Metadata& run);

}  // namespace view
