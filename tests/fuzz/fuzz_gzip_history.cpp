// Reading a population from a gzip --history (--initial FILE.csv.gz:K): any bytes,
// inflated as they are read and handed to the history reader, either give a round's
// grid of strategies 1 .. 5 for a 4 x 3 world or one line naming what was wrong; the
// reader's pieces do not change the answer. The input is taken as it is (mostly not
// gzip, which passes unchanged) and, from its second byte on, as the deflate stream of
// a gzip member with a fixed header, so that the inflater's paths are reached.
#include "platform/gzip_stream.h"
#include "run/history_file.h"
#include "tests/fuzz/fuzz_args.h"

#include <algorithm>
#include <string>
#include <string_view>

using fuzzsupport::Require;

namespace {

constexpr model::World World{4, 3, 1, 0};
constexpr int Strategies = 5;

platform::ByteSource InPieces(std::string text, std::size_t pieceSize)
{
    return [text = std::move(text), pieceSize, at = std::size_t{0}](char* data, std::size_t size) mutable
           -> std::variant<std::size_t, std::string> {
        const std::size_t count = std::min({size, pieceSize, text.size() - at});
        std::copy_n(text.data() + at, count, data);
        at += count;
        return count;
    };
}

void CheckRead(const std::variant<std::vector<std::uint8_t>, std::string>& read)
{
    if (const auto* message = std::get_if<std::string>(&read)) {
        Require(!message->empty() && message->find('\n') == std::string::npos);
        return;
    }
    const auto& cells = std::get<std::vector<std::uint8_t>>(read);
    Require(cells.size() == static_cast<std::size_t>(World.AgentCount()));
    for (std::uint8_t s : cells)
        Require(s >= 1 && s <= Strategies);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 7;
    // A gzip header (deflate, no flags, no time, system unknown) before the input.
    const std::string member = std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10) + raw.substr(size > 0);
    for (const std::string& bytes : {raw, member})
        for (std::int64_t round : {0, 7}) {
            const auto whole = run::HistoryGrid(platform::Gunzipped(InPieces(bytes, bytes.size() + 1)), round, World,
                                                Strategies);
            CheckRead(whole);
            Require(run::HistoryGrid(platform::Gunzipped(InPieces(bytes, pieceSize)), round, World, Strategies) ==
                    whole);
        }
    return 0;
}
