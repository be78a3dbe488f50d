// The grid picture for papers: every agent a block of cell x cell pixels all in its
// strategy's colour, no ring and no border, for worlds of any shape; and the sizes it
// refuses.
#include "platform/memory_canvas.h"
#include "view/colours.h"
#include "view/grid_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct GridCase {
    const char* Name;
    int Width;
    int Height;
    int Cell;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.Name; }

class GridPicture : public testing::TestWithParam<GridCase> {};

TEST_P(GridPicture, EveryAgentIsABlockOfItsColour)
{
    const GridCase& c = GetParam();
    // Strategies 1 .. 5 in a pattern no row or column repeats at once.
    std::vector<std::uint8_t> strategies;
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            strategies.push_back(static_cast<std::uint8_t>((x + 2 * y + x * y) % 5 + 1));
    // A canvas larger than the picture shows that nothing is drawn beyond it.
    platform::MemoryCanvas canvas(c.Width * c.Cell + 1, c.Height * c.Cell + 1, platform::clWhite);
    platform::raster::Pixels pixels = canvas.Pixels();
    pixels.Width = c.Width * c.Cell;
    pixels.Height = c.Height * c.Cell;
    view::DrawGridPicture(strategies, c.Width, c.Height, c.Cell, pixels);
    for (int py = 0; py <= c.Height * c.Cell; ++py)
        for (int px = 0; px <= c.Width * c.Cell; ++px) {
            const bool inside = px < c.Width * c.Cell && py < c.Height * c.Cell;
            const platform::TColor expected =
                inside ? view::StrategyColorOf(strategies[static_cast<std::size_t>(py / c.Cell * c.Width + px / c.Cell)])
                       : platform::clWhite;
            ASSERT_EQ(canvas.PixelAt(px, py), expected) << "pixel (" << px << ", " << py << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(Worlds, GridPicture,
                         testing::Values(GridCase{"OnePixelPerAgent", 7, 5, 1}, GridCase{"TallCellsOfThree", 3, 9, 3},
                                         GridCase{"DefaultWorldCellsOfEight", 50, 50, 8},
                                         GridCase{"WiderThanTheMap", 450, 4, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GridPicture, RefusesCellsAndPicturesBeyondItsLimits)
{
    EXPECT_FALSE(view::GridPictureProblem(4096, 4096, 4));
    EXPECT_FALSE(view::GridPictureProblem(3, 3, view::MaxGridCell));
    EXPECT_EQ(view::GridPictureProblem(50, 50, 0).value_or(""), "a cell of 0 pixels is not 1 .. 64");
    EXPECT_EQ(view::GridPictureProblem(50, 50, 65).value_or(""), "a cell of 65 pixels is not 1 .. 64");
    EXPECT_EQ(view::GridPictureProblem(300, 20, 64).value_or(""),
              "a 300 x 20 world in cells of 64 pixels is more than 16384 pixels a side; this world takes cells of "
              "1 .. 54");
}

}  // namespace
