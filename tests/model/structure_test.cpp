/*
 * Checks the figures that describe how strategies lie on the grid: the clusters, the largest of
 * them, the clusters per strategy, and the share of neighbouring pairs that differ.
 * StructureCounter is held against grids worked out by hand, against a separate flood fill, and
 * against a model's own grid. Cells are passed as one flat list, row by row from the top, and
 * opposite edges touch. Counters are used for several grids in a row, so nothing of an earlier
 * grid may leak into the next result.
 */
#include "model/structure.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace model;

struct StructureCase {
    const char* Name;
    std::vector<std::string> Rows;  // one digit per agent, rows from the top
    int StrategyCount;
    std::int32_t Clusters;
    std::int32_t Largest;
    const char* Interface;  // four decimals
    // Strategy s at index s - 1, with a 0 for a strategy that no agent holds.
    std::vector<std::int32_t> StrategyClusters;
};

void PrintTo(const StructureCase& c, std::ostream* os) { *os << c.Name; }

// Lays the rows end to end, the order Measure reads cells in; a digit's character code less that
// of '0' is its value.
std::vector<std::uint8_t> Cells(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> cells;
    for (const std::string& row : rows)
        for (char digit : row)
            cells.push_back(static_cast<std::uint8_t>(digit - '0'));
    return cells;
}

class Structure : public testing::TestWithParam<StructureCase> {};

// Every case through both cell types, on a counter whose buffers a larger grid of
// another shape has used first.
TEST_P(Structure, OfHandMadeGrids)
{
    const StructureCase& c = GetParam();
    // Taken from the first row, so the rows of a case must be equally long.
    const int width = static_cast<int>(c.Rows[0].size());
    const int height = static_cast<int>(c.Rows.size());
    const std::vector<std::uint8_t> cells = Cells(c.Rows);
    const std::vector<std::int64_t> wide(cells.begin(), cells.end());

    StructureCounter counter;
    // 143 cells of a single strategy: whatever the counter kept from them would show up in the
    // smaller grids that follow.
    const std::vector<std::uint8_t> larger(11 * 13, 1);
    counter.Measure(11, 13, larger, 1);
    for (const StructureFigures& figures :
         {counter.Measure(width, height, std::span<const std::uint8_t>(cells), c.StrategyCount),
          counter.Measure(width, height, std::span<const std::int64_t>(wide), c.StrategyCount)}) {
        EXPECT_EQ(figures.Clusters, c.Clusters);
        EXPECT_EQ(figures.Largest, c.Largest);
        EXPECT_EQ(InterfaceText(figures.Interface, '.'), c.Interface);
        EXPECT_EQ(figures.StrategyClusters, c.StrategyClusters);
    }
}

// Each cell is paired with its right and its lower neighbour, so a grid has 2 * width * height
// pairs. In the left-right stripes 2 of 5 right pairs differ in each row and no lower ones: 6 / 30
// = 0.2. Touching corners don't join cells. With a single row an agent is its own lower neighbour,
// so at most half the pairs can differ, as in the alternating row.
INSTANTIATE_TEST_SUITE_P(
    Torus, Structure,
    testing::Values(
        StructureCase{"OneStrategy", {"3333", "3333", "3333"}, 3, 1, 12, "0.0000", {0, 0, 1}},
        StructureCase{"Checkerboard", {"1212", "2121", "1212", "2121"}, 2, 16, 1, "1.0000", {8, 8}},
        // Columns 1, 2 and 5 are one cluster through the left and right edges.
        StructureCase{"StripesAcrossLeftRight", {"11221", "11221", "11221"}, 2, 2, 9, "0.2000", {1, 1}},
        // Rows 1 and 3 are one cluster through the top and bottom edges.
        StructureCase{"StripesAcrossTopBottom", {"1111", "2222", "1111"}, 2, 2, 8, "0.3333", {1, 1}},
        StructureCase{"DiagonalNotJoined", {"2111", "1211", "1111", "1111"}, 2, 3, 14, "0.2500", {1, 2}},
        StructureCase{"DiagonalAcrossCornerNotJoined", {"2111", "1111", "1111", "1112"}, 2, 3, 14, "0.2500", {1, 2}},
        // Width 3, height 7: clusters of 4, 5 (1), 4, 2 (2), 3, 3 (3); 13 of the 21
        // right pairs and 12 of the 21 lower pairs differ.
        StructureCase{"ThreeBySeven", {"112", "212", "333", "121", "121", "331", "132"}, 3, 6, 5, "0.5952", {2, 2, 2}},
        // A value outside 1 .. K still makes clusters, only not counted per strategy.
        StructureCase{"ValueBeyondTheStrategies", {"1190", "1111"}, 2, 3, 6, "0.4375", {1, 0}},
        StructureCase{"OneAgent", {"2"}, 2, 1, 1, "0.0000", {0, 1}},
        StructureCase{"OneRowAlternating", {"1212"}, 2, 4, 1, "0.5000", {2, 2}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A flood fill that walks every cluster from a seed cell: slow, plain, and written apart
// from the counter's scan.
StructureFigures FloodFill(int width, int height, const std::vector<std::uint8_t>& cells, int strategyCount)
{
    StructureFigures figures;
    figures.StrategyClusters.assign(static_cast<std::size_t>(strategyCount), 0);
    std::vector<bool> seen(cells.size());
    int differing = 0;
    for (int start = 0; start < width * height; ++start) {
        const int x = start % width, y = start / width;
        // Looking only right and down, with the wrap, takes each pair once. This stands before the
        // test of seen, because cells of clusters already walked have pairs to count too.
        differing += (cells[start] != cells[y * width + (x + 1) % width]) +
                     (cells[start] != cells[((y + 1) % height) * width + x]);
        if (seen[start])
            continue;
        ++figures.Clusters;
        // Needs cells within 1 .. strategyCount; unlike the counter, this function has no
        // provision for other values.
        ++figures.StrategyClusters[cells[start] - 1];
        std::vector<int> open{start};
        // Marked when put on the list, not when taken off, so that a cell reached from two sides
        // is not listed and counted twice.
        seen[start] = true;
        int size = 0;
        while (!open.empty()) {
            const int k = open.back();
            open.pop_back();
            ++size;
            const int kx = k % width, ky = k / width;
            // Adding width - 1 or height - 1 steps back by one without going negative, where the
            // remainder would be negative as well.
            for (int next : {ky * width + (kx + 1) % width, ky * width + (kx + width - 1) % width,
                             ((ky + 1) % height) * width + kx, ((ky + height - 1) % height) * width + kx})
                if (!seen[next] && cells[next] == cells[k]) {
                    seen[next] = true;
                    open.push_back(next);
                }
        }
        figures.Largest = std::max(figures.Largest, size);
    }
    figures.Interface = differing / (2.0 * width * height);
    return figures;
}

// Grids of random blocks, large enough for cells away from every edge, where the scan
// takes its shortcuts, and from sparse to solid.
TEST(Structure, AgreesWithAFloodFillOnBlockGrids)
{
    platform::RandomGenerator random;
    // A fixed seed gives the same grids on every run, so a failure can be repeated.
    random.SetFixedSeed(31);
    StructureCounter counter;
    // Width, height and number of blocks; 0 blocks leaves pure noise, 400 on 360 cells cover most
    // of it.
    for (const auto [width, height, blocks] : {std::array{23, 17, 0}, std::array{23, 17, 40}, std::array{40, 9, 120},
                                               std::array{9, 40, 400}, std::array{50, 50, 300}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", " + std::to_string(blocks));
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(width * height));
        // Noise of strategies 1 to 3 first, then squares of side 1 to 6 laid over it. Later
        // squares overwrite earlier ones and wrap round the edges, which gives clusters that cross
        // the seams.
        for (std::uint8_t& cell : cells)
            cell = static_cast<std::uint8_t>(random.Random(3) + 1);
        for (int b = 0; b < blocks; ++b) {
            const int side = static_cast<int>(random.Random(6)) + 1;
            const int x0 = static_cast<int>(random.Random(static_cast<std::uint32_t>(width)));
            const int y0 = static_cast<int>(random.Random(static_cast<std::uint32_t>(height)));
            const auto s = static_cast<std::uint8_t>(random.Random(3) + 1);
            for (int dy = 0; dy < side; ++dy)
                for (int dx = 0; dx < side; ++dx)
                    cells[static_cast<std::size_t>(((y0 + dy) % height) * width + (x0 + dx) % width)] = s;
        }
        // Compares whole sets of figures, the interface share included and without tolerance.
        EXPECT_EQ(counter.Measure(width, height, cells, 3), FloodFill(width, height, cells, 3));
    }
}

TEST(Structure, OfTheModelIsThatOfItsGridInAgentOrder)
{
    for (const Settings& choices : {testsupport::OneDimensionChoices(), testsupport::TwoDimensionChoices()}) {
        const Model m = testsupport::SetUpModel(choices);
        std::vector<std::uint8_t> cells;
        // Rows outside, columns inside: the order of the agent numbers. The loops the other way
        // round would turn the grid on its side.
        for (int y = 1; y <= GridSize; ++y)
            for (int x = 1; x <= GridSize; ++x)
                cells.push_back(StrategyOf(m, x, y));
        StructureCounter counter;
        const StructureFigures laidOut = counter.Measure(GridSize, GridSize, cells, m.StrategyCount);
        EXPECT_EQ(counter.Measure(m), laidOut);
        EXPECT_EQ(laidOut.StrategyClusters.size(), static_cast<std::size_t>(m.StrategyCount));
        // True only if strategies other than the first have clusters as well, so the comparison
        // above is not made on an empty or uniform grid.
        EXPECT_GT(laidOut.Clusters, laidOut.StrategyClusters[0]);
    }
}

TEST(Structure, CellsThatDoNotFillTheGridAreRefused)
{
    StructureCounter counter;
    const std::vector<std::uint8_t> cells(12, 1);
    // 5 * 3 needs 15 cells and 12 are given.
    EXPECT_THROW(counter.Measure(5, 3, cells, 1), std::invalid_argument);
    // The product of the two negative sides is 12, just the number of cells, so checking the
    // product alone would let this through.
    EXPECT_THROW(counter.Measure(-4, -3, cells, 1), std::invalid_argument);
    // An empty grid is allowed. Its interface has to be 0 although there are no pairs to divide
    // by, and there is still one count per strategy.
    EXPECT_EQ(counter.Measure(0, 0, std::span<const std::uint8_t>(), 2), (StructureFigures{0, 0, 0, {0, 0}}));
}

}  // namespace
