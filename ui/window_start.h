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
#include <string_view>
#include <variant>
#include <vector>

namespace ui {

struct WindowStart {
    std::optional<std::uint32_t> Seed;
    std::optional<model::Settings> Choice;  // the groups' items to select; none: the opening ones
};

// What the window does while it opens, named for the line that tells memory ran out
// ("opening the window on the 900x900 world").
std::string OpeningWork(const WindowStart& start);

// The start, or one line saying what is wrong with the --replay file or row.
std::variant<WindowStart, std::string> WindowStartOf(const StartOptions& options);

// Where a file a skin's option writes (outputs) is the file --replay reads, by the
// file's identity (links and other spellings included), as the runner checks its
// outputs against its inputs: one line naming the option, the file and what to give
// instead ("another file"); nothing when they are apart.
std::optional<std::string> OutputOverInput(const StartOptions& options, std::string_view option,
                                           const std::vector<std::string>& outputs, std::string_view instead);

}  // namespace ui
