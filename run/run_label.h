// What a picture or a movie of a run says about itself: the seed and the settings in
// their canonical text (model::SettingText), which together replay the run, and the
// files it started from or held fixed, where it had them. The runner and the window put
// them into every PNG (one text chunk each) and GIF (one comment) they write.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace run {

// The population a run started from: round Round of the history file File, and the
// SHA-256 of its grid written as the history writes it (one strategy digit per agent,
// agent order, no line end).
struct GivenPopulation {
    std::string File;
    std::int64_t Round = 0;
    std::string Sha256;
};

// The agents a run held fixed: the mask file, how many it fixes, and the SHA-256 of
// the mask as N digits 0 and 1 in agent order (however the file spaced them).
struct GivenMask {
    std::string File;
    std::int64_t Count = 0;
    std::string Sha256;
};

// The file named for a population or mask painted in the window and not saved: the
// record gives its digest and says that the run cannot be played again without it.
constexpr std::string_view UnsavedInput = "(painted in the window, not saved)";

// A change made to a run between rounds (Python's set_cells): after round Round (0 the
// set-up), Agents agents took another strategy than they held, leaving the grid whose
// SHA-256 (CellsSha256) is Sha256.
struct Intervention {
    std::int32_t Round = 0;
    std::int64_t Agents = 0;
    std::string Sha256;
    bool operator==(const Intervention&) const = default;
};

// What a run took beyond its settings and seed. Empty for a plain run, whose records
// read as they always have.
struct RunInputs {
    std::optional<GivenPopulation> Initial;
    std::optional<GivenMask> Fixed;
    std::vector<Intervention> Interventions;  // in the order they were made
};

// The interventions as the option --interventions names them: "ROUND:AGENTS:HEX" each,
// joined by ",". The runner refuses the option, naming them: a run changed between
// rounds cannot be played again from the command line.
std::string InterventionsText(const std::vector<Intervention>& interventions);

// The SHA-256 of cells (strategies or mask digits) written one digit per cell.
std::string CellsSha256(std::span<const std::uint8_t> cells);

// ("seed", "N") and then one (option, value) per setting in table order, each value the
// runner option's value: ("rounds", "500"), ("dist1", "uniform"), ... ("threshold", "0.75").
// The settings beyond the radio groups (the world's size, radius and noise, the
// temperature, the stop rules) follow only where they are not the default, so that a
// run of the default world and rule with every stop rule is told as it always was.
// Given inputs follow as ("initial", "FILE:ROUND"), ("initial-sha256", HEX), ("fixed",
// "FILE"), ("fixed-sha256", HEX): the runner checks the digests and plays nothing when
// a file holds another population or mask. An input with no file (File empty) is named
// UnsavedInput, without a round. Interventions follow as ("interventions",
// InterventionsText), which the runner refuses, naming them.
std::vector<std::pair<std::string, std::string>> RunMetadata(const model::Settings& settings, std::uint32_t seed,
                                                             const RunInputs& inputs = {});

// The same as the runner's command line that replays the run:
// "tavrel --seed N --rounds 500 --dist1 uniform ... --threshold 0.5 --size 100x100";
// a value that a shell would split or expand (a file name with a space) is quoted.
std::string RunLabel(const model::Settings& settings, std::uint32_t seed, const RunInputs& inputs = {});

}  // namespace run
