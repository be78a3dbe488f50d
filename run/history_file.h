// Populations read back from files for a run to start from or to hold: a round's grid
// of a --history file (run_csv.h writes it) and a mask of fixed agents. Both are in
// agent order, agents 1 .. N row by row from the top, as the history's grid column is.
// The runner reads the files and gives their text here; a text that is not what is
// asked for gets one line naming what was wrong and what is allowed, without the
// option or file name, which the caller puts in front.
#pragma once

#include "model/world.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace run {

// The grid of round roundNo of a --history file's text: strategies 1 .. strategyCount
// of the world's N agents. Refused: a text whose first line is not a history header,
// one of another strategy count, one without the round, a grid of another length or
// with a digit outside 1 .. strategyCount, a row that is not a history row.
std::variant<std::vector<std::uint8_t>, std::string> HistoryGrid(std::string_view text, std::int64_t roundNo,
                                                                 const model::World& world, int strategyCount);

// Fixed agents: N digits 0 or 1 (1 fixes the agent), with spaces, tabs and line ends
// anywhere between them ignored, so that the mask may be written as Height lines of
// Width digits.
std::variant<std::vector<std::uint8_t>, std::string> FixedMask(std::string_view text, const model::World& world);

}  // namespace run
