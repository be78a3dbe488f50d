// What a picture or a movie of a run says about itself: the seed and the seven choices,
// which together replay the run. The runner and the window put them into every PNG (one
// text chunk each) and GIF (one comment) they write.
#pragma once

#include "model/choices.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace run {

// ("seed", "N") and then one (option, value) per choice in table order, each value the
// runner option's value, a free round limit or threshold as its number: ("rounds",
// "500"), ("dist1", "uniform"), ...
std::vector<std::pair<std::string, std::string>> RunMetadata(const model::Choices& choices, std::uint32_t seed);

// The same as the runner's command line that replays the run:
// "tavrel --seed N --rounds 500 --dist1 uniform ... --threshold 0.5".
std::string RunLabel(const model::Choices& choices, std::uint32_t seed);

}  // namespace run
