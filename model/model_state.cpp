#include "model/model_state.h"

namespace model {

std::uint8_t SlotsStrategy(const Slots& cell, int dimSize)
{
    int number = 1;
    int weight = 1;
    for (int k = dimSize; k >= 1; --k) {
        if (cell[k] == 1)
            number += weight;
        weight *= 2;
    }
    return static_cast<std::uint8_t>(number);
}

std::uint8_t StrategyIndex(const Model& m, int x, int y)
{
    return SlotsStrategy(m.StrategyGrid[x][y], m.DimSize);
}

std::uint8_t StrategyOf(const Model& m, int x, int y)
{
    return m.OneDimension() ? m.StrategyGrid[x][y][1] : StrategyIndex(m, x, y);
}

void WriteStrategy(Model& m, int x, int y, std::uint8_t s)
{
    Slots& cell = m.StrategyGrid[x][y];
    if (m.OneDimension()) {
        cell[1] = s;
    } else {
        cell[1] = static_cast<std::uint8_t>((s - 1) / 2);
        cell[2] = static_cast<std::uint8_t>((s - 1) % 2);
    }
}

}  // namespace model
