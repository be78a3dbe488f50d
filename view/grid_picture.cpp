/*
 * Paints a world's strategies as square blocks of pixels and encodes them as a PNG. The model's
 * overload only collects the strategies and hands them to the span's overload, which makes the
 * canvas, draws and encodes. GridPictureProblem is the check to make beforehand, because the
 * drawing code multiplies sizes in int and does not repeat it.
 */
#include "view/grid_picture.h"

#include "platform/memory_canvas.h"
#include "view/colours.h"

#include <algorithm>
#include <array>
#include <vector>

namespace view {

std::optional<std::string> GridPictureProblem(int width, int height, int cell)
{
    if (cell < 1 || cell > MaxGridCell)
        return "a cell of " + std::to_string(cell) + " pixels is not 1 .. " + std::to_string(MaxGridCell);
    // The longer side decides. A 5000 x 3000 world in cells of 4 would be 20000 pixels wide, over
    // 16384, and the message offers 1 .. 3, since 16384 / 5000 rounds down to 3. The product is
    // taken in long long so that a huge world cannot overflow it.
    const int side = std::max(width, height);
    if (static_cast<long long>(side) * cell > MaxGridPictureSide)
        return "a " + std::to_string(width) + " x " + std::to_string(height) + " world in cells of " +
               std::to_string(cell) + " pixels is more than " + std::to_string(MaxGridPictureSide) +
               " pixels a side; this world takes cells of 1 .. " + std::to_string(MaxGridPictureSide / side);
    return std::nullopt;
}

void DrawGridPicture(std::span<const std::uint8_t> strategies, int width, int height, int cell,
                     const platform::raster::Pixels& pixels)
{
    // One entry for each possible byte, so a strategy outside 1 .. 5 indexes the table without a
    // check and comes out black.
    std::array<std::uint32_t, 256> colours;
    colours.fill(platform::PixelOf(platform::clBlack));
    for (int s = 1; s <= 5; ++s)
        colours[static_cast<std::size_t>(s)] = platform::PixelOf(StrategyColor[s]);
    for (int y = 0; y < height; ++y) {
        // Stride counts pixels here, not bytes, as the pointer steps over 32-bit pixels. With
        // cells of 4, agents' row 3 starts at pixel row 12.
        std::uint32_t* row = pixels.First + static_cast<std::ptrdiff_t>(y) * cell * pixels.Stride;
        // One pixel row of the agents' row, then its copies below.
        for (int x = 0; x < width; ++x)
            std::fill_n(row + static_cast<std::ptrdiff_t>(x) * cell, cell,
                        colours[strategies[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)]]);
        for (int k = 1; k < cell; ++k)
            std::copy_n(row, static_cast<std::ptrdiff_t>(width) * cell, row + k * pixels.Stride);
    }
}

std::optional<std::string> GridPicturePng(std::span<const std::uint8_t> strategies, int width, int height, int cell,
                                          const Metadata& run)
{
    platform::MemoryCanvas picture(width * cell, height * cell, platform::clBlack);
    DrawGridPicture(strategies, width, height, cell, picture.Pixels());
    return PicturePng(picture.Pixels(), run);
}

std::optional<std::string> GridPicturePng(const model::Model& m, int cell, const Metadata& run)
{
    const int width = m.Width(), height = m.Height();
    std::vector<std::uint8_t> strategies;
    strategies.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows outside, columns inside: DrawGridPicture reads the strategies in this order.
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            strategies.push_back(model::StrategyOf(m, x, y));
    return GridPicturePng(strategies, width, height, cell, run);
}

}  // namespace view
