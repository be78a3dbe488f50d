#include "run/run_csv.h"

#include "platform/number_text.h"
#include "run/history_file.h"

namespace run {

std::string CsvHeader(int strategyCount)
{
    std::string header = "round,changes,entropy";
    for (int s = 1; s <= strategyCount; ++s)
        header += ",count" + platform::IntToText(s);
    return header;
}

std::string CsvFields(std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy,
                      std::span<const std::int32_t> counts, int strategyCount)
{
    std::string row = platform::IntToText(roundNo) + ",";
    if (changes)
        row += platform::IntToText(*changes);
    row += "," + platform::FixedText(entropy, 4, '.');
    for (int s = 1; s <= strategyCount; ++s)
        row += "," + platform::IntToText(counts[static_cast<std::size_t>(s)]);
    return row;
}

namespace {

// The header, then per round its CSV fields followed by what more tells of the round.
template <typename More>
std::string RowsOf(const RunHistory& history, std::size_t bytesPerRow, const char* headerEnd, More more)
{
    std::string text = CsvHeader(history.StrategyCount()) + headerEnd + "\n";
    text.reserve(text.size() + static_cast<std::size_t>(history.RoundCount()) * bytesPerRow);
    for (int r = 0; r <= history.LastRound(); ++r) {
        const RoundFigures& figures = history.Round(r);
        text += CsvFields(r, figures.Changes, figures.Entropy, figures.Counts, history.StrategyCount());
        more(text, r);
        text += '\n';
    }
    return text;
}

}  // namespace

std::string RoundsCsv(const RunHistory& history)
{
    return RowsOf(history, 64, "", [](std::string&, int) {});
}

std::string HistoryCsv(const RunHistory& history)
{
    const model::World& world = history.World();
    const std::size_t agents = static_cast<std::size_t>(world.AgentCount());
    // The world where it is not the default, so that a default history is as it always was.
    const bool namesWorld = HistoryNamesWorld(world);
    const std::string sides =
        namesWorld ? "," + platform::IntToText(world.Width) + "," + platform::IntToText(world.Height) : "";
    return RowsOf(history, agents + 64, namesWorld ? ",width,height,grid" : ",grid", [&](std::string& text, int r) {
        text += sides;
        text += ',';
        for (std::uint8_t s : history.Cells(r))
            text += static_cast<char>('0' + s);
    });
}

}  // namespace run
