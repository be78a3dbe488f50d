// Reading a population and a mask of fixed agents from files: an input is a --history
// file's text (or a mask's), read for a 4 x 3 world of 5 strategies as round 0, 1 and 7
// and as a mask. Each read either is refused with one line, or gives one byte per agent:
// a strategy 1 .. 5 that the text holds as a digit, or for the mask 0 or 1. The readers
// take files as a stream: the text handed over in pieces of a few bytes (their size
// from the input's first byte) gives the very answer the whole text gives.
#include "run/history_file.h"
#include "tests/fuzz/fuzz_args.h"

#include <algorithm>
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

// The text a few bytes at a time.
run::ReadSome InPieces(std::string_view text, std::size_t pieceSize)
{
    return [text, pieceSize](char* data, std::size_t size) mutable -> std::variant<std::size_t, std::string> {
        const std::size_t count = std::min({size, pieceSize, text.size()});
        std::copy_n(text.data(), count, data);
        text.remove_prefix(count);
        return count;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 7;
    for (std::int64_t round : {0, 1, 7}) {
        const auto whole = run::HistoryGrid(run::TextSource(text), round, World, Strategies);
        CheckRead(whole, text, 1, Strategies);
        Require(run::HistoryGrid(InPieces(text, pieceSize), round, World, Strategies) == whole);
    }
    const auto mask = run::FixedMask(run::TextSource(text), World);
    CheckRead(mask, text, 0, 1);
    Require(run::FixedMask(InPieces(text, pieceSize), World) == mask);
    return 0;
}
