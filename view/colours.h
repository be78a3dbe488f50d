// The colours of the strategies as the map, the chart and every picture show them. The
// model knows strategy numbers 1 .. 5; which colour each is drawn in is the views' say.
#pragma once

#include "model/model_state.h"
#include "platform/colours.h"

#include <cstdint>

namespace view {

// Colours of strategies 1 .. 5: blue, aqua, yellow, fuchsia, red (entry 0 unused).
extern const platform::TColor StrategyColor[6];
platform::TColor StrategyColorOf(std::uint8_t s);
// The colour of an agent's slots by the coding rule over slots 1 .. dimSize.
platform::TColor SlotsColor(const model::Slots& cell, int dimSize);

}  // namespace view
