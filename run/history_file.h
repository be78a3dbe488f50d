// Populations read back from files for a run to start from or to hold: a round's grid
// of a --history file (run_csv.h writes it) and a mask of fixed agents. Both are in
// agent order, agents 1 .. N row by row from the top, as the history's grid column is.
// The runner opens the files and hands their bytes here piece by piece; a file that is
// not what is asked for gets one line naming what was wrong and what is allowed,
// without the option or file name, which the caller puts in front.
//
// Both are read as a stream and stop at the first byte that cannot belong to what is
// asked for, or once the wanted round is read: beside the grid or mask they give, they
// hold one piece of the file (64 KB), never a whole row or the whole file, so a huge or
// corrupt file costs little memory and is refused at once.
//
// A history records its world: a world other than 50 x 50 adds the columns width and
// height before grid ("round,changes,entropy,count1,...,countK,width,height,grid"), so a
// history of the default world reads as it always has, and a history without them is
// of the 50 x 50 world. Lines starting with '#' before the header (the run's inputs,
// run_csv.h's HistoryInputsLine) are passed over.
#pragma once

#include "model/world.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace run {

// Fills up to `size` bytes at `data`: how many it gave (0 at the end), or why it could
// not read, in the system's words.
using ReadSome = std::function<std::variant<std::size_t, std::string>(char* data, std::size_t size)>;

// A text's bytes as a ReadSome, for texts held in memory (and the tests).
ReadSome TextSource(std::string_view text);

// Whether a history of this world names it (in its width and height columns).
bool HistoryNamesWorld(const model::World& world);

// The grid of round roundNo of a --history file: strategies 1 .. strategyCount of the
// world's N agents. Refused: a file whose first line is not a history header, one of
// another strategy count or another world (its width and height, or 50 x 50 without
// them), one without the round, a row that is not a history row (fields that are not
// numbers, a grid of another length or with a digit outside 1 .. strategyCount, rows
// before the wanted one included), a file that cannot be read.
std::variant<std::vector<std::uint8_t>, std::string> HistoryGrid(const ReadSome& read, std::int64_t roundNo,
                                                                 const model::World& world, int strategyCount);

// Fixed agents: N digits 0 or 1 (1 fixes the agent) with spaces, tabs and commas between
// them ignored, written on one line or as Height lines of Width digits (line ends LF or
// CRLF; empty lines ignored). A mask on several lines is of the shape its lines give:
// one of another shape is refused even when it holds N digits.
std::variant<std::vector<std::uint8_t>, std::string> FixedMask(const ReadSome& read, const model::World& world);

// The population and the mask from their files, as the runner's --initial FILE:ROUND
// and --fixed FILE take them (a gzip history read as it is inflated, whatever its name),
// for the runner, sweeps and the Python module alike. The reason, when the file cannot
// be opened or read or does not fit, names the file: "FILE: it holds ..." (an open that
// fails is told in the system's words, which name the file).
std::variant<std::vector<std::uint8_t>, std::string> ReadInitialFile(const std::string& path, std::int64_t roundNo,
                                                                     const model::World& world, int strategyCount);
std::variant<std::vector<std::uint8_t>, std::string> ReadFixedFile(const std::string& path, const model::World& world);

// --initial's value split at its last colon, as "history.csv:0": the file's name (not
// empty) and the round; nothing when either is missing or the round is no whole number.
struct FileRound {
    std::string_view File;
    std::uint32_t Round = 0;
};
std::optional<FileRound> SplitFileRound(std::string_view value);

}  // namespace run
