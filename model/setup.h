// Set-up of a population: reseeds the model's generator, turns the choices into the
// parameters (Threshold, DimSize, StrategyCount, the used block of StrategyDistance)
// and draws every agent afresh, column by column (column 1 rows 1 .. Height, then column
// 2, ...), then clears ChangeHistory. Called by the window's map
// paint and by the run's set-up. StrategyFreq, SwitchCost, distances outside the used
// block and slots above DimSize keep their values.
#pragma once

#include "model/model_state.h"

namespace model {

void DefaultValues(Model& m);

}  // namespace model
