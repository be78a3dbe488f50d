// What a picture or a movie of a run says about itself: the seed and the settings in
// their canonical text (model::SettingText), which together replay the run. The runner
// and the window put them into every PNG (one text chunk each) and GIF (one comment)
// they write.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace run {

// ("seed", "N") and then one (option, value) per setting in table order, each value the
// runner option's value: ("rounds", "500"), ("dist1", "uniform"), ... ("threshold", "0.75").
// The settings beyond the radio groups (the world's size, radius and noise, the stop
// rules) follow only where they are not the default, so that a run of the default
// world with every stop rule is told as it always was.
std::vector<std::pair<std::string, std::string>> RunMetadata(const model::Settings& settings, std::uint32_t seed);

// The same as the runner's command line that replays the run:
// "tavrel --seed N --rounds 500 --dist1 uniform ... --threshold 0.5 --size 100x100".
std::string RunLabel(const model::Settings& settings, std::uint32_t seed);

}  // namespace run
