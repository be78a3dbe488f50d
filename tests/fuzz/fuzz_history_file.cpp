// Reading a population and a mask of fixed agents from files: an input is a --history
// file's text (or a mask's), read for a 3 x 4 world of 5 strategies as round 0, 1 and 7
// and as a mask. Each read either is refused with one line, or gives one byte per agent:
// a strategy 1 .. 5 that the text holds as a digit, or for the mask 0 or 1.
#include "run/history_file.h"
#include "tests/fuzz/fuzz_args.h"

#include <string_view>

using fuzzsupport::Require;

namespace {

constexpr model::World World{4, 3, 1, 0};
constexpr int Strategies = 5;

template <typename Read>
void CheckRead(const Read& read, std::string_view text, int low, int high)
{
    if (const auto* message = std::get_if<std::string>(&read)) {
        Require(!message->empty() && message->find('\n') == std::string::npos);
        return;
    }
    const auto& cells = std::get<std::vector<std::uint8_t>>(read);
    Require(cells.size() == static_cast<std::size_t>(World.AgentCount()));
    std::string digits;
    for (std::uint8_t s : cells) {
        Require(s >= low && s <= high);
        digits += static_cast<char>('0' + s);
    }
    if (low == 1)
        Require(text.find(digits) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::int64_t round : {0, 1, 7})
        CheckRead(run::HistoryGrid(text, round, World, Strategies), text, 1, Strategies);
    CheckRead(run::FixedMask(text, World), text, 0, 1);
    return 0;
}
