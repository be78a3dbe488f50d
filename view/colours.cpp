/*
 * Looks up strategy colours in one table, so every caller shares them. The strategy number is the
 * index itself and must be 0 .. 5.
 */
#include "view/colours.h"

namespace view {

const platform::TColor StrategyColor[6] = {
    platform::clBlack,  // unused
    platform::clBlue, platform::clAqua, platform::clYellow, platform::clFuchsia, platform::clRed,
};

platform::TColor StrategyColorOf(std::uint8_t s)
{
    return StrategyColor[s];
}

platform::TColor SlotsColor(const model::Slots& cell, int dimSize)
{
    return StrategyColor[model::SlotsStrategy(cell, dimSize)];
}

}  // namespace view
