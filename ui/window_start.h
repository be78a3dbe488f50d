// What the window opens with, from its command line: the fixed seed of --seed, or the
// seed and choices of the sweep row that --replay names (read with the sweep's own row
// reader, so the window and the runner read a row alike). main() calls it before the
// application object exists, so that a bad file is reported where no display opens.
#pragma once

#include "model/settings.h"
#include "ui/start_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ui {

struct WindowStart {
    std::optional<std::uint32_t> Seed;
    std::optional<model::Settings> Choice;  // the groups' items to select; none: the opening ones
};

// The start, or one line saying what is wrong with the --replay file or row.
std::variant<WindowStart, std::string> WindowStartOf(const StartOptions& options);

}  // namespace ui
