/*
 * Turns a recorded run into CSV text in memory: a header, then one line per round from set-up to
 * the last. CsvFields makes the numeric fields and HistoryCsv adds the grid digits and the line
 * end.
 */
#include "cli/history_file.h"

#include "platform/number_text.h"

namespace cli {

// counts is read from index 1, so it needs strategyCount + 1 entries. Without changes that field
// stays empty: round 0, entropy 1.5 and counts 3 and 4 give "0,,1.5000,3,4".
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

std::string HistoryCsv(const run::RunHistory& history)
{
    std::string text = "round,changes,entropy";
    for (int s = 1; s <= history.StrategyCount(); ++s)
        text += ",count" + platform::IntToText(s);
    text += ",grid\n";
    text.reserve(text.size() + static_cast<std::size_t>(history.RoundCount()) * (model::AgentCount + 64));
    for (int r = 0; r <= history.LastRound(); ++r) {
        const run::RoundFigures& figures = history.Round(r);
        text += CsvFields(r, figures.Changes, figures.Entropy, figures.Counts, history.StrategyCount());
        text += ',';
        // One character per agent, so a strategy number must be a single digit.
        for (std::uint8_t s : history.Grid(r))
            text += static_cast<char>('0' + s);
        text += '\n';
    }
    return text;
}

}  // namespace cli
