// The spatial structure of a population on the torus, from its strategies alone: its
// clusters (maximal sets of agents of one strategy joined through their left, right,
// upper and lower neighbours, across the torus's edges), the agents of the largest one,
// the interface (the share of the 2 x W x H pairs of an agent and its right or its
// lower neighbour whose strategies differ, 0 .. 1) and the clusters of each strategy.
// A recorded round, an array from elsewhere and the live model give the same figures,
// for a world of any width and height. The runner, the sweeps and the Python module
// ask for them; a run that does not ask computes nothing.
//
// Cells lie row by row from the top: the agent in column x, row y (both from 1) is
// cell (y - 1) * width + (x - 1), the layout of a recorded round's grid.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace model {

struct StructureFigures {
    std::int32_t Clusters = 0;
    std::int32_t Largest = 0;
    double Interface = 0;
    // Clusters of strategy s at [s - 1], s = 1 .. the strategy count asked for.
    std::vector<std::int32_t> StrategyClusters;

    bool operator==(const StructureFigures&) const = default;
};

// Counts in linear time over buffers it keeps from one grid to the next, so that a
// front end measuring every round allocates once. One counter per thread.
class StructureCounter {
public:
    // The figures of a width x height grid; cells.size() must be width x height
    // (std::invalid_argument otherwise). Cells of strategies 1 .. strategyCount are
    // counted per strategy; any other value forms clusters and interfaces all the same.
    StructureFigures Measure(int width, int height, std::span<const std::uint8_t> cells, int strategyCount);
    StructureFigures Measure(int width, int height, std::span<const std::int64_t> cells, int strategyCount);
    // The model's population as it stands, per strategy 1 .. StrategyCount.
    StructureFigures Measure(const Model& m);

private:
    template <typename Cell>
    StructureFigures Count(int width, int height, std::span<const Cell> cells, int strategyCount);

    std::vector<std::int32_t> Parent;  // union-find forest over the cells
    std::vector<std::int32_t> Sizes;   // agents under each root
    std::vector<std::uint8_t> Strategies;  // the model's strategies laid out as cells
};

// The interface as the files and the log show it: four decimals with the given
// separator ("0.4712").
std::string InterfaceText(double interface, char decimalSeparator);

}  // namespace model
