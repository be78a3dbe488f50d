#include "model/structure.h"

#include "platform/number_text.h"

#include <algorithm>
#include <stdexcept>

namespace model {

namespace {

// The root of cell k's tree, halving the path on the way.
std::int32_t Root(std::int32_t* parent, std::int32_t k)
{
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

// Joins the trees of a and b under the lower root. Every link then points to a lower
// cell (halving only shortens paths), which the count after the scan relies on.
void Join(std::int32_t* parent, std::int32_t a, std::int32_t b)
{
    a = Root(parent, a);
    b = Root(parent, b);
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

}  // namespace

template <typename Cell>
StructureFigures StructureCounter::Count(int width, int height, std::span<const Cell> cells, int strategyCount)
{
    if (width < 0 || height < 0 || cells.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("a grid of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " needs as many cells, not " + std::to_string(cells.size()));
    StructureFigures figures;
    figures.StrategyClusters.assign(static_cast<std::size_t>(std::max(strategyCount, 0)), 0);
    const std::int32_t n = static_cast<std::int32_t>(cells.size());
    if (n == 0)
        return figures;

    Parent.resize(cells.size());
    Sizes.assign(cells.size(), 0);
    std::int32_t* parent = Parent.data();
    const Cell* cell = cells.data();
    for (std::int32_t k = 0; k < n; ++k)
        parent[k] = k;

    // Each agent's pair with its left and its upper neighbour: the same pairs as with
    // its right and lower one, seen from the other end. In the scan's order the left
    // and upper neighbours have been joined to theirs, except across the torus's edges.
    std::int64_t differing = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t row = y * width;
        const std::int32_t upperRow = (y == 0 ? height - 1 : y - 1) * width;
        // The cells of the first and last row and column meet cells across an edge
        // that the scan reaches later, and take the general way.
        const bool inner = y >= 1 && y + 1 < height;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t k = row + x;
            const std::int32_t left = row + (x == 0 ? width - 1 : x - 1);
            const std::int32_t upper = upperRow + x;
            const bool sameLeft = cell[left] == cell[k];
            const bool sameUpper = cell[upper] == cell[k];
            differing += (sameLeft ? 0 : 1) + (sameUpper ? 0 : 1);
            if (inner && x >= 1 && x + 1 < width) {
                // k has no link yet: it hangs under its left neighbour's link. Where the
                // upper left cell matches too, left and upper are one tree already.
                if (sameLeft) {
                    parent[k] = parent[left];
                    if (sameUpper && cell[upper - 1] != cell[k])
                        Join(parent, k, upper);
                } else if (sameUpper) {
                    parent[k] = parent[upper];
                }
                continue;
            }
            if (sameLeft)
                Join(parent, k, left);
            if (sameUpper)
                Join(parent, k, upper);
        }
    }
    figures.Interface = static_cast<double>(differing) / (2.0 * static_cast<double>(n));

    // Links point to lower cells, so one scan in cell order puts each cell on its root.
    std::int32_t* sizes = Sizes.data();
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t root = parent[k] = parent[parent[k]];
        if (root == k) {
            ++figures.Clusters;
            const Cell strategy = cell[k];
            if (strategy >= 1 && static_cast<std::int64_t>(strategy) <= strategyCount)
                ++figures.StrategyClusters[static_cast<std::size_t>(strategy) - 1];
        }
        figures.Largest = std::max(figures.Largest, ++sizes[root]);
    }
    return figures;
}

StructureFigures StructureCounter::Measure(int width, int height, std::span<const std::uint8_t> cells,
                                           int strategyCount)
{
    return Count(width, height, cells, strategyCount);
}

StructureFigures StructureCounter::Measure(int width, int height, std::span<const std::int64_t> cells,
                                           int strategyCount)
{
    return Count(width, height, cells, strategyCount);
}

StructureFigures StructureCounter::Measure(const Model& m)
{
    Strategies.resize(static_cast<std::size_t>(m.Agents()));
    std::uint8_t* out = Strategies.data();
    const bool oneDimension = m.OneDimension();
    for (int y = 1; y <= m.Height(); ++y)
        for (int x = 1; x <= m.Width(); ++x)
            *out++ = oneDimension ? m.StrategyGrid[x][y][1] : StrategyIndex(m, x, y);
    return Count(m.Width(), m.Height(), std::span<const std::uint8_t>(Strategies), m.StrategyCount);
}

std::string InterfaceText(double interface, char decimalSeparator)
{
    return platform::FixedText(interface, 4, decimalSeparator);
}

}  // namespace model
